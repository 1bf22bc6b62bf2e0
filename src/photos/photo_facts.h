// What a photograph's file says about it: the day it was taken, the camera
// and lens, the sensitivity, the film and developer of a scanned negative,
// its title, caption and keywords, and how its picture is turned. Read from
// the file's EXIF, XMP and IPTC metadata with exiv2; texts are UTF-8.
#pragma once
#include <string>
#include <vector>

struct PhotoFacts {
  std::string taken;  // "YYYY-MM-DD" as the file gives it; empty: it gives none
  std::string make, model, lens;
  std::string iso;              // "400"
  std::string film, developer;  // of a negative, as the AnalogExif namespace of XMP gives them
  std::string title, caption;
  std::vector<std::string> keywords;
  int orientation = 1;  // as EXIF numbers it: 1 upright, 3 turned half round, 6 and 8 quarter turns, ...
};

// Prepares the metadata library; once, on the main thread, before any file
// is read (again is harmless). It says nothing on the terminal.
void PhotoLibraryStartUp();

// Reads the facts of one file. False with the reason when the file cannot be
// read as an image (not there, of another kind, damaged). May run on any
// thread once PhotoLibraryStartUp has run.
bool ReadPhotoFacts(const std::string& path, PhotoFacts& facts, std::string& reason);

// Takes from more every fact that into lacks: two files of one photograph
// (a camera's raw file and the JPEG made from it, an XMP sidecar) make one
// set of facts, the first file's where both have one.
void AddMissingFacts(PhotoFacts& into, const PhotoFacts& more);
