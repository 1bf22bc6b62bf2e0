#include "operations/photo_import.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>

#include "core/card_store.h"
#include "operations/card_file_replacement.h"
#include "photos/photo_facts.h"
#include "photos/photo_file_names.h"
#include "photos/photo_links.h"
#include "photos/photo_picture.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/directory.h"
#include "platform/file_replacement.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/parallel.h"
#include "screen/text_utils.h"
#include "support/dates.h"
#include "support/decimal_text.h"
#include "support/file_utils.h"

namespace {

constexpr size_t NamesListed = 10;           // names a list of the closing message shows at most
constexpr size_t FilesPerWorkerBatch = 16;   // files a worker reads between looks at the screen
constexpr uint32_t FilesBetweenSteps = 256;  // files found between looks at the screen

std::string Count(uint32_t n, const char* one, const char* many) { return CountOf(n, one, many); }

// "a.tif, b.tif and 3 more".
std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < NamesListed; ++i) text += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > NamesListed) text += " and " + std::to_string(names.size() - NamesListed) + " more";
  return text;
}

std::string PathOf(const PhotoPlace& place, const std::string& name) {
  return place.folder == "/" ? "/" + name : place.folder + "/" + name;
}

// The order the files of one photograph are read in, and so whose facts win
// where two give one: a sidecar (what the photographer wrote), the camera's
// own file, then the pictures made from it.
int FactsRank(const std::string& name) {
  switch (PhotoKindOfName(name)) {
    case PhotoKind::Sidecar: return 0;
    case PhotoKind::Raw: return 1;
    case PhotoKind::Heif: return 2;
    case PhotoKind::Tiff: return 3;
    case PhotoKind::Jpeg: return 4;
    case PhotoKind::Webp: return 5;
    default: return 6;
  }
}

// One photograph found under the folder: the files of one name in one folder.
struct FoundPhoto {
  PhotoPlace place;
  std::vector<std::string> files;  // pictures and sidecars, by name
  std::vector<std::string> shown;  // the same, as the closing message names them (from the folder)
  bool onCard = false;
  std::string link;  // the Cat/Neg # of its new card
};

struct Found {
  std::vector<FoundPhoto> photos;  // in the order of the walk
  std::map<PhotoPlace, size_t> byPlace;
  PhotoNames names;  // of the photographs found, for the cards that name them
  uint32_t files = 0;
  std::vector<std::string> notPhotos;
};

// The card file's own files (itself, its backup, its photo index, the
// temporary files of its commands): when the folder of photographs is the
// card file's own, they are neither photographs nor worth naming.
std::set<std::string> CardFilesOwn(const std::string& cardFile) {
  const std::string card = FullPath(cardFile), index = PhotoIndexPathOf(cardFile);
  return {card,
          platform::BackupPathOf(card),
          index,
          index + ".new",
          platform::PathBeside(card, ReplacementTempName),
          platform::PathBeside(card, BackupTempName)};
}

// Everything under the folder, sorted into photographs and other files.
// False when the user stopped it.
bool FindFiles(const std::string& root, const std::set<std::string>& passOver, const PhotoImportProgress& progress,
               Found& found, bool& readable) {
  struct Sidecar {
    PhotoPlace place;
    std::string name, shown;
  };
  std::vector<Sidecar> sidecars;  // they join their photograph once all are found
  bool stopped = false;
  const std::string base = root == "/" ? "/" : root + "/";
  readable = platform::WalkFileTree(root, [&](const std::string& dir, const std::string& name) {
    if (passOver.count(PathOf({dir, {}}, name))) return true;
    ++found.files;
    const std::string shown = (dir.size() > base.size() ? dir.substr(base.size()) + "/" : std::string()) + name;
    const PhotoKind kind = PhotoKindOfName(name);
    const PhotoPlace place{dir, PhotoStem(name)};
    if (kind == PhotoKind::None) {
      found.notPhotos.push_back(shown);
    } else if (kind == PhotoKind::Sidecar) {
      sidecars.push_back({place, name, shown});
    } else {
      auto [it, added] = found.byPlace.try_emplace(place, found.photos.size());
      if (added) {
        found.photos.push_back(FoundPhoto{place, {}, {}, false, {}});
        found.names.Add(place);
      }
      found.photos[it->second].files.push_back(name);
      found.photos[it->second].shown.push_back(shown);
    }
    if (found.files % FilesBetweenSteps == 0) {
      if (progress.show) progress.show("Looking for photographs: " + Count(found.files, "file", "files") + " so far");
      if (progress.stop && progress.stop()) {
        stopped = true;
        return false;
      }
    }
    return true;
  });
  for (const Sidecar& sidecar : sidecars) {
    const auto it = found.byPlace.find(sidecar.place);
    if (it == found.byPlace.end()) {
      found.notPhotos.push_back(sidecar.shown);  // the sidecar of no photograph here
      continue;
    }
    found.photos[it->second].files.push_back(sidecar.name);
    found.photos[it->second].shown.push_back(sidecar.shown);
  }
  return !stopped;
}

// Which folders hold a photograph of a name, asked of the disk once per folder.
class StemsOnDisk {
 public:
  bool Has(const PhotoPlace& place) {
    auto it = stems_.find(place.folder);
    if (it == stems_.end()) {
      std::set<std::string> stems;
      std::vector<platform::DirectoryEntry> entries;
      platform::ListDirectory(place.folder, entries);
      for (const platform::DirectoryEntry& e : entries) {
        const PhotoKind kind = PhotoKindOfName(e.name);
        if (e.isRegular && kind != PhotoKind::None && kind != PhotoKind::Sidecar) stems.insert(PhotoStem(e.name));
      }
      it = stems_.emplace(place.folder, std::move(stems)).first;
    }
    return it->second.count(place.stem) > 0;
  }

 private:
  std::map<std::string, std::set<std::string>> stems_;
};

// Marks the photographs found that a card already names, as the card's Cat/Neg
// # would find them, and links a card that names one only by its name through
// the index from now on (its photograph may lie outside the photo folders).
// Returns whether the index gained a link.
bool MarkPhotosOnCards(const std::vector<std::string>& cardLinks, const std::string& cardFile, PhotoIndex& index,
                       Found& found, const PhotoImportProgress& progress) {
  bool linked = false;
  StemsOnDisk disk;
  PhotoNames elsewhere;
  bool walked = false;
  for (const std::string& link : cardLinks) {
    const PhotoPlace* place = nullptr;
    PhotoPlace indexed;
    const PhotoIndex::Link* entry = index.Find(link);
    if (entry) {
      indexed = PlaceOfFile(entry->file);
      if (found.byPlace.count(indexed) || disk.Has(indexed)) place = &indexed;
    }
    if (!place) {
      const std::string stem = platform::Cp437ToUtf8(link);
      // The photo folders come first, as when the card looks for its photograph.
      if (!walked) {
        elsewhere = FindPhotoNames(PhotoFoldersOf(cardFile), [&](uint32_t files) {
          if (progress.show) progress.show("Looking at the cards' photographs: " + Count(files, "file", "files"));
        });
        walked = true;
      }
      place = elsewhere.Find(stem);
      if (!place) place = found.names.Find(stem);
    }
    if (!place) continue;
    const auto it = found.byPlace.find(*place);
    if (it == found.byPlace.end()) continue;
    FoundPhoto& photo = found.photos[it->second];
    photo.onCard = true;
    if (!entry || entry->catNeg != link) {
      index.Put(link, PathOf(photo.place, photo.files.front()));
      linked = true;
    }
  }
  return linked;
}

// What the workers read of one file.
struct FileFacts {
  size_t photo = 0;
  std::string name;
  PhotoFacts facts;
  bool read = false;
  std::string reason;
};

// Reads the facts of every file of the photographs without a card, on every
// core, a batch at a time, showing how far it got. False when the user
// stopped it.
bool ReadAllFacts(std::vector<FileFacts>& files, const PhotoImportProgress& progress) {
  const size_t workers = platform::ParallelWorkers();
  const size_t batch = workers * FilesPerWorkerBatch;
  for (size_t first = 0; first < files.size(); first += batch) {
    if (progress.show)
      progress.show("Reading photographs: " + std::to_string(first) + " of " +
                    Count(static_cast<uint32_t>(files.size()), "file", "files"));
    if (progress.stop && progress.stop()) return false;
    const size_t end = std::min(files.size(), first + batch);
    std::atomic<size_t> next{first};
    platform::RunInParallel(std::min(workers, end - first), [&](size_t) {
      for (size_t i = next++; i < end; i = next++)
        files[i].read = ReadPhotoFacts(files[i].name, files[i].facts, files[i].reason);
    });
  }
  return true;
}

// The Cat/Neg # texts of every card, blanks around them taken off.
std::vector<std::string> CardLinks() {
  std::vector<std::string> links;
  const uint16_t count = CardCount();
  links.reserve(count);
  CardRecord card;
  for (uint32_t n = 0; n < count; ++n) {
    ReadCard(static_cast<uint16_t>(n), card);
    const std::string link = TrimChar('B', ' ', FieldText(5, card));
    if (!link.empty()) links.push_back(link);
    if (n % 4096 == 0) platform::PresentThrottled();
  }
  return links;
}

// The files of a photograph that hold its picture (its sidecars left out).
std::vector<std::string> PicturesOf(const FoundPhoto& photo) {
  std::vector<std::string> pictures;
  for (const std::string& name : photo.files)
    if (PhotoKindOfName(name) != PhotoKind::Sidecar) pictures.push_back(name);
  return pictures;
}

bool Stopped(PhotoImportProblem& problem) {
  problem = PhotoImportProblem{"Stopped: no card was made", false, true};
  return false;
}

}  // namespace

std::vector<std::string> PhotoImportReport(const PhotoImportSummary& s) {
  std::vector<std::string> parts{"Made " + Count(s.cards, "card", "cards") + " from " +
                                 Count(s.files, "file", "files")};
  if (s.alreadyOnCards)
    parts.push_back(GroupedCount(s.alreadyOnCards) + " already on " + (s.alreadyOnCards == 1 ? "a card" : "cards"));
  if (!s.unreadable.empty())
    parts.push_back(GroupedCount(s.unreadable.size()) + " not readable: " + NameList(s.unreadable));
  if (!s.notPhotos.empty())
    parts.push_back(Count(static_cast<uint32_t>(s.notPhotos.size()), "not a photograph", "not photographs") + ": " +
                    NameList(s.notPhotos));
  const PhotoCardChanges& c = s.changes;
  if (c.textsCut) parts.push_back(Count(c.textsCut, "text", "texts") + " cut to fit");
  if (c.charactersReplaced)
    parts.push_back(
        Count(c.charactersReplaced, "character not in the code page became", "characters not in the code page became") +
        " \"?\"");
  if (c.datesLeftOut) parts.push_back(Count(c.datesLeftOut, "date", "dates") + " outside 1900 to 2079 left out");
  if (!s.previousCards.empty()) parts.push_back(s.previousCards);
  return parts;
}

bool ImportPhotosIntoStore(const std::string& folder, const PhotoImportProgress& progress, PhotoImportSummary& summary,
                           PhotoImportProblem& problem) {
  summary = PhotoImportSummary{};
  problem = PhotoImportProblem{};
  if (!IsStoreOpen()) {
    problem.text = "No card file is open: no card was made";
    return false;
  }
  if (IsStoreReadOnly()) {
    problem.text = "The card file is read-only: no card was made";
    return false;
  }
  const std::string root = FullPath(folder);
  if (!platform::IsDirectory(root)) {
    problem.text = ShortenedName(folder) + " is not a folder: no card was made";
    return false;
  }
  PhotoLibraryStartUp();
  FlushStore();
  const std::string cardFile = StoreFileName();
  PhotoIndex index;
  if (!ReadPhotoIndex(cardFile, index, problem.text)) {
    problem.text += "; no card was made";
    return false;
  }
  const PhotoIndex indexBefore = index;
  const bool hadIndex = platform::EntryExists(PhotoIndexPathOf(cardFile));

  Found found;
  bool readable = true;
  if (!FindFiles(root, CardFilesOwn(cardFile), progress, found, readable)) return Stopped(problem);
  if (!readable) {
    problem.text = "Cannot read the folder " + ShortenedName(folder) + ": no card was made";
    return false;
  }
  summary.files = found.files;
  summary.notPhotos = found.notPhotos;

  const std::vector<std::string> cardLinks = CardLinks();
  bool indexChanged = MarkPhotosOnCards(cardLinks, cardFile, index, found, progress);
  if (progress.stop && progress.stop()) return Stopped(problem);

  std::vector<FileFacts> files;
  for (size_t p = 0; p < found.photos.size(); ++p) {
    FoundPhoto& photo = found.photos[p];
    if (photo.onCard) {
      summary.alreadyOnCards += static_cast<uint32_t>(photo.files.size());
      continue;
    }
    std::vector<size_t> order(photo.files.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return FactsRank(photo.files[a]) < FactsRank(photo.files[b]); });
    std::vector<std::string> names, shown;
    for (size_t i : order) {
      names.push_back(photo.files[i]);
      shown.push_back(photo.shown[i]);
    }
    photo.files = names;
    photo.shown = shown;
    for (const std::string& name : photo.files) files.push_back(FileFacts{p, PathOf(photo.place, name), {}, false, {}});
  }
  if (!ReadAllFacts(files, progress)) return Stopped(problem);

  // The cards, in the order the photographs were found.
  std::set<std::string> taken;
  for (const std::string& link : cardLinks) taken.insert(FoldedName(link));
  for (const PhotoIndex::Link& link : index.links) taken.insert(FoldedName(link.catNeg));
  std::map<PhotoPlace, std::string> linkOfPlace;
  for (const PhotoIndex::Link& link : index.links) linkOfPlace.emplace(PlaceOfFile(link.file), link.catNeg);

  const JulianDay today = TodayDay();
  std::vector<CardRecord> cards;
  for (size_t f = 0; f < files.size();) {
    const size_t p = files[f].photo;
    FoundPhoto& photo = found.photos[p];
    PhotoFacts facts;
    bool anyPicture = false, anyFacts = false;
    size_t k = 0;
    for (; f < files.size() && files[f].photo == p; ++f, ++k) {
      const bool sidecar = PhotoKindOfName(photo.files[k]) == PhotoKind::Sidecar;
      if (!files[f].read) {
        if (!sidecar) summary.unreadable.push_back(photo.shown[k]);
        continue;
      }
      anyFacts = true;
      if (!sidecar) anyPicture = true;
      AddMissingFacts(facts, files[f].facts);
    }
    if (!anyPicture || !anyFacts) {
      // The sidecars of a photograph that cannot be read go with it.
      for (size_t i = 0; i < photo.files.size(); ++i)
        if (PhotoKindOfName(photo.files[i]) == PhotoKind::Sidecar) summary.unreadable.push_back(photo.shown[i]);
      continue;
    }
    const auto reused = linkOfPlace.find(photo.place);
    photo.link =
        reused != linkOfPlace.end()
            ? reused->second
            : MakePhotoLink(photo.place.stem, [&](const std::string& folded) { return taken.count(folded) > 0; });
    taken.insert(FoldedName(photo.link));
    index.Put(photo.link, PathOf(photo.place, FileToDraw(PicturesOf(photo))));
    indexChanged = true;
    CardRecord& card = cards.emplace_back();
    MakePhotoCard(facts, photo.place.stem, photo.link, today, card, summary.changes);
  }

  const uint32_t existing = std::min(StoreRecordCount(), MaxCardCount);
  if (existing + cards.size() > MaxCardCount) {
    problem.text = "The card file would pass " + GroupedCount(MaxCardCount) + " cards: no card was made";
    return false;
  }
  if (progress.stop && progress.stop()) return Stopped(problem);
  if (indexChanged && !WritePhotoIndex(cardFile, index, problem.text)) {
    problem.text += "; no card was made";
    return false;
  }
  ForgetPhotoSearch();
  if (cards.empty()) return true;

  // The index links the new cards before they are there: a run stopped in
  // between leaves links to no card, which the next import takes up again.
  const auto putBackIndex = [&] {
    std::string ignored;
    if (hadIndex)
      WritePhotoIndex(cardFile, indexBefore, ignored);
    else
      platform::RemoveFile(PhotoIndexPathOf(cardFile));
    ForgetPhotoSearch();
  };
  CardFileReplacement r;
  if (!BeginCardFileReplacement(r)) {
    putBackIndex();
    problem = PhotoImportProblem{r.problem, platform::HasConsole(), false};
    return false;
  }
  AppendStoreCards(r, 0, existing);
  AppendReplacementCards(r, cards.data(), static_cast<uint32_t>(cards.size()));
  if (!CommitCardFileReplacement(r)) {
    putBackIndex();
    problem = PhotoImportProblem{r.problem, platform::HasConsole(), false};
    return false;
  }
  summary.cards = static_cast<uint32_t>(cards.size());
  summary.previousCards = PreviousCardsNote(r);
  return true;
}
