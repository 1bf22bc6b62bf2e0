// The link between a card and its photograph. A card names its photograph
// by its Cat/Neg #: the photograph is the file whose name without its
// extension is that text (in any case of the letters), looked for in the
// photo folders: the card file's own folder and every folder below it, then
// each folder given with --photos or in KELVANE_PHOTOS, in that order. The
// files of one name in one folder (IMG_1234.CR2 and IMG_1234.JPG) are one
// photograph.
//
// A Cat/Neg # holds 14 characters, and one name may stand in two folders, so
// the cards the photographs are made into are also linked through the photo
// index beside the card file (CARDS.VQD.photos): a line for each card made,
// its Cat/Neg #, a tab and the file, named from the card file's folder where
// it lies below it and by its whole path otherwise. A name too long for the
// field, or one already on another card, gets a short form of its own: as
// much of the name as fits with "~" and a number ("PXL_20230614~1"). The
// index is looked at first; a Cat/Neg # it does not hold is looked for by
// name, so a card typed by hand finds its photograph without any import.
// The index is UTF-8 text, written beside itself and renamed into place.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The folders given to the program (--photos, KELVANE_PHOTOS) besides the
// card file's own; set at start-up, after PhotoLinksStartUp.
struct PhotoSettingsRecord {
  std::vector<std::string> GivenFolders;
  std::string LastImportFolder;  // the folder File, Photos last made cards from
};
extern PhotoSettingsRecord PhotoSettings;

// Forgets the given folders, the index read and the names found.
void PhotoLinksStartUp();

// The folders given in KELVANE_PHOTOS's value: separated by ":", empty parts
// left out.
std::vector<std::string> FoldersOfList(const std::string& list);

// The photo folders of a card file, absolute, each once: its own folder, then
// the given ones.
std::vector<std::string> PhotoFoldersOf(const std::string& cardFile);

// One photograph: the files of one name in one folder.
struct PhotoPlace {
  std::string folder;  // absolute, without a trailing "/"
  std::string stem;    // the name without extension, UTF-8
  bool operator==(const PhotoPlace&) const = default;
  bool operator<(const PhotoPlace& o) const { return folder != o.folder ? folder < o.folder : stem < o.stem; }
};
// The photograph a file is part of.
PhotoPlace PlaceOfFile(const std::string& path);

// The files of a photograph as they are in its folder now (sidecars left
// out), by name; empty when none is there any more.
std::vector<std::string> FilesOfPlace(const PhotoPlace& place);

// The names of the photographs under some folders, in the order of the walk
// (folder by folder, files before the folders below them): by folded name.
struct PhotoNames {
  std::vector<std::string> folders;                       // as walked
  std::map<std::string, std::vector<PhotoPlace>> byName;  // FoldedName(stem) -> places
  void Add(const PhotoPlace& place);
  // The first place of the name: one of exactly that name first, else one
  // that differs only in the case of its letters; nullptr when none.
  const PhotoPlace* Find(const std::string& stem) const;
};
// Walks the folders (platform/file_tree.h); step is called now and then
// with the number of files seen, so that a long walk can show it.
PhotoNames FindPhotoNames(const std::vector<std::string>& folders,
                          const std::function<void(uint32_t files)>& step = {});

// The photo index of a card file.
struct PhotoIndex {
  struct Link {
    std::string catNeg;  // the card's Cat/Neg #, code page 437
    std::string file;    // absolute
  };
  std::vector<Link> links;
  // The file linked to a Cat/Neg #: exactly that text first, else one that
  // differs only in the case of its letters; nullptr when none.
  const Link* Find(const std::string& catNeg) const;
  // Links catNeg to file, in place of any link of exactly that text.
  void Put(const std::string& catNeg, const std::string& file);
};
// Where a card file's index lives: beside it, its name with ".photos" added
// (a backup, "CARDS.VQD~", shares the card file's index).
std::string PhotoIndexPathOf(const std::string& cardFile);
// Reads the index; a card file without one has an empty index. False with the
// reason when it is there and cannot be read.
bool ReadPhotoIndex(const std::string& cardFile, PhotoIndex& index, std::string& problem);
// Writes the whole index: to a file beside it, put on the disk, then renamed
// over it. False with the reason (the index then is as it was).
bool WritePhotoIndex(const std::string& cardFile, const PhotoIndex& index, std::string& problem);

// The Cat/Neg # a new card of a photograph gets: its name where that fits
// the field and code page 437 and is nobody's yet, else as much of the name
// as fits with "~" and the first number that makes it nobody's ("~1", "~2",
// ...). taken tells whether a text (folded) is already somebody's.
std::string MakePhotoLink(const std::string& stem, const std::function<bool(const std::string& folded)>& taken);

// Finds the photograph of a card of the open card file by its Cat/Neg #
// (code page 437, blanks around it ignored): through the index, else by name
// in the photo folders (the names found are kept, and looked for again once
// when the name is not among them). False when there is none. step is called
// now and then while the folders are walked, with the files seen so far.
bool FindCardPhoto(const std::string& cardFile, const std::string& catNeg, PhotoPlace& found,
                   const std::function<void(uint32_t files)>& step = {});
// The photo folders as a message names them: shortened, "~" for the home
// folder, separated by ", ".
std::string PhotoFoldersText(const std::string& cardFile);
// Takes the index and the names found into account anew (after an import).
void ForgetPhotoSearch();
