// The system's file services as the card store and the file utilities use
// them: open or create, read and write at an offset, size, truncate, sync,
// close, rename, remove and advisory locks, syncing a file and its directory,
// and the one test and message for a full disk. Every call retries when a
// signal interrupts it (platform/eintr.h); a failure returns -1 (or false) and
// leaves the reason in errno, which is the error number the runtime error line
// and the exit code carry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class FileMode {
  ReadOnly,         // an existing file, for reading
  ReadWrite,        // an existing file, for reading and writing
  CreateReadWrite,  // reading and writing; made empty when missing, kept when present
  CreateTruncate,   // writing; made when missing, emptied when present
  CreateNew,        // writing; made new, failing when the name exists (a link included)
  WriteStream,      // writing an existing device or named pipe, waiting for its reader
  ReadStream,       // reading a device or named pipe, waiting for its writer
};

// The file descriptor, or -1. Files are never inherited by child processes.
// With followLastLink false, a symbolic link at the end of the path is not
// followed (the open fails with ELOOP).
int OpenFile(const std::string& path, FileMode mode, bool followLastLink = true);
int CloseFile(int fd);

// The size in bytes, or -1.
int64_t FileSizeOf(int fd);
// True for a regular file (not a directory, device or pipe); false also on error.
bool IsRegularFile(int fd);
// The size in bytes of the regular file the path reaches (links followed), or
// -1: nothing there, or a directory, device or pipe.
int64_t FileSizeAt(const std::string& path);
// Empty when fd is a file that can hold cards: a regular file that can be
// positioned, on a file system that stores what is written to it. Otherwise
// the reason, for a message ("it is not a file", "it is on the system's own
// proc file system, which stores no files", ...).
std::string StoredFileProblem(int fd);
// True when path (links followed) names a device or a named pipe: something
// that is written as it is, never replaced by a file of that name.
bool IsDeviceOrPipe(const std::string& path);
// True when both descriptors reach the same file.
bool SameFile(int fdA, int fdB);
// True when the name reaches the same file as fd.
bool SameFile(int fd, const std::string& path);

// Reads up to n bytes at offset, stopping early only at the end of the file:
// the count read, or -1.
int64_t ReadAt(int fd, void* buffer, size_t n, int64_t offset);
// Writes all n bytes at offset: n, or -1 (the bytes before the failure may
// have been written).
int64_t WriteAt(int fd, const void* buffer, size_t n, int64_t offset);
// Test hook: a WriteAt that would make a file larger than limit bytes fails
// with EFBIG, as the system's limit on file sizes would, while everything else
// the process writes (a fuzzer's log) stays free of it. 0: no limit.
void SetWriteAtLimit(int64_t limit);
// One read or write at the file position: the count moved (0 at the end of
// the file for a read; a write may move fewer bytes than asked), or -1.
int64_t ReadSome(int fd, void* buffer, size_t n);
int64_t WriteSome(int fd, const void* buffer, size_t n);

int TruncateFile(int fd, int64_t size);
// Sets aside the disk space of bytes offset..offset+size-1 of a file being
// written, making it that long at least: the system then writes into space
// it has already set aside, faster than setting it aside page by page. 0,
// or -1 with errno (EOPNOTSUPP on a file system that cannot); a file set
// aside longer than what is written into it is cut to its length after.
int ReserveFileSpace(int fd, int64_t offset, int64_t size);
// Has the system start putting the bytes from offset on the disk now, without
// waiting, so that a later SyncFile finds little left to do. Nothing is
// reported: it only hurries what the system would do anyway.
void StartWriteBack(int fd, int64_t offset, int64_t size);
// Puts the file's data on the disk (step "file synced"): 0, or -1 with errno.
// Every failure counts (a file system gone read-only, an I/O error, a full
// disk), except EINVAL from a kind of file that cannot be synced at all: a
// device, a pipe or a socket, never a regular file or a directory.
int SyncFile(int fd);
// Test hook: when set, called with the descriptor each time SyncFile has put
// a file (or a directory) on the disk.
using FileSyncObserver = void (*)(int fd);
void SetFileSyncObserver(FileSyncObserver observer);
// Makes the names in a directory (a rename into it, say) last, opening it
// (step "directory opened") and syncing it (step "directory synced"): 0, or
// -1 with errno. A directory that cannot be opened is a failure too: the
// names in it are then not known to be on the disk.
int SyncDirectory(const std::string& directory);
int RenameFile(const std::string& from, const std::string& to);
int RemoveFile(const std::string& path);

// The writer's lock on a file: an advisory write lock on the whole of it,
// taken without waiting, which only a descriptor open for writing can take and
// which lasts until the file is closed. Only another writer's lock turns a
// writer away: a lock that anyone who can read the file may take (a read lock,
// or a lock of the other kind, flock) never does, so a user who may only read
// a card file cannot lock its owner out. A reader (exclusive false) takes no
// lock and only learns whether a writer holds the file.
enum class LockResult {
  Locked,        // the writer's lock is held (for a reader: no writer holds the file)
  HeldByOther,   // another writer holds it
  ReadersOnly,   // read locks of others keep the lock from being taken; no writer holds it
  NotSupported,  // the file system keeps no locks
};
LockResult LockFile(int fd, bool exclusive);
// True when another program holds the writer's lock on the file at path (a
// card file it has open); false when it is free or cannot be opened.
bool HeldByAnotherProgram(const std::string& path);

// True for the errors that mean the disk (or the user's share of it, or the
// file-size limit) is full: ENOSPC, EDQUOT, EFBIG.
bool IsDiskFullError(int err);
// The reason an error gives the user on a message line: "the disk is full" for
// every error IsDiskFullError counts, the system's own text for the rest.
std::string FileErrorText(int err);
// True for "too many open files" (EMFILE, ENFILE).
bool IsTooManyFilesError(int err);

// Test hook: when set, called at each named step of writing files (the
// steps above, and those of platform/file_replacement.h); returning a
// non-zero errno makes that step fail as if the system had reported it.
using ReplacementFaultHook = int (*)(const char* step);
void SetReplacementFaultHook(ReplacementFaultHook hook);
// The errno the hook gives for the step, 0 to go on.
int InjectedFault(const char* step);

// Ends the program with the runtime error line for errno: "Runtime error <n>:
// <system text> while <what> <path>", exit code n.
[[noreturn]] void FileRuntimeError(const std::string& what, const std::string& path);

}  // namespace platform
