// The lock a running Kelvane holds on a card file it writes, for tests that
// play that other program: a write lock of the open file description on the
// whole file, which only a descriptor open for writing can take.
#pragma once

// Takes the lock without waiting: false when another writer (or a reader's
// lock) holds the file. fd must be open for writing; closing it lets go.
bool TakeWriterLock(int fd);
