// The benchmark of the photographs: cards made from a folder of generated
// JPEGs with metadata, against exiftool and exiv2 reading the same files, and
// Alt-V drawing a 24-megapixel JPEG, against chafa drawing the same file.
//
//   photo_bench [--photos N] [--runs R] [--dir DIRECTORY] [--keep]
//
// --keep leaves the files it made (and says where), to run a side by hand.
// The sides of the import, each a whole process timed from the fork to its
// exit (process_timer.h): kelvane --import-photos FOLDER NEW.VQD (into a
// card file that does not exist yet, made afresh outside the clock for each
// run), exiftool -csv FOLDER, and exiv2 -pa over every file as one process.
// Alt-V is timed inside the program (photo_view_timed: from the key to the
// picture presented), chafa --size 80x23 as a process. Each figure is the
// median of R runs (5 by default). Exits 3 when a goal is not met: the
// import at most a quarter of exiftool and no slower than exiv2, Alt-V no
// slower than chafa.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "made_images.h"
#include "process_timer.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "photo_bench: %s\n", why.c_str());
  std::exit(2);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Dirname(const std::string& path) { return fs::path(path).parent_path().string(); }

const char* const Words[] = {"harbour", "dawn",  "boats",       "gulls",          "fog",     "pier",     "lighthouse",
                             "market",  "river", "bridge",      "snow",           "orchard", "portrait", "street",
                             "night",   "rain",  "Caf\xC3\xA9", "M\xC3\xBCnchen", "station", "field"};
const char* const Cameras[][3] = {{"Canon", "Canon EOS 5D Mark IV", "EF24-70mm f/2.8L II USM"},
                                  {"NIKON CORPORATION", "NIKON D850", "AF-S NIKKOR 50mm f/1.8G"},
                                  {"FUJIFILM", "X-T4", "XF23mmF2 R WR"},
                                  {"SONY", "ILCE-7M3", "FE 35mm F1.8"}};

std::string Sentence(std::mt19937& random, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    text += Words[random() % std::size(Words)];
  }
  return text;
}

// The photographs of the import: JPEGs of a few hundred kilobytes, each with
// EXIF (day, camera, lens, ISO), XMP (title, caption, keywords; a film and
// a developer on every fourth) and IPTC keywords, as a catalogue leaves them.
std::vector<std::string> MakeShoot(const fs::path& folder, int count) {
  fs::create_directories(folder);
  std::mt19937 random(20240614);
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.jpg", i + 1);
    const std::string path = (folder / name).string();
    WriteJpegPicture(path, 640, 427, static_cast<uint32_t>(i), 85);
    const auto& camera = Cameras[i % std::size(Cameras)];
    char day[32];
    std::snprintf(day, sizeof day, "20%02d:%02d:%02d %02d:%02d:00", 10 + i % 14, 1 + i % 12, 1 + i % 28, i % 24,
                  i % 60);
    MadeMetadata m{.dateTimeOriginal = day,
                   .make = camera[0],
                   .model = camera[1],
                   .lens = camera[2],
                   .iso = static_cast<uint16_t>(100 << (i % 5)),
                   .xmpTitle = Sentence(random, 3),
                   .xmpDescription = Sentence(random, 14),
                   .xmpKeywords = {Words[random() % std::size(Words)], Words[random() % std::size(Words)]},
                   .iptcKeywords = {Words[random() % std::size(Words)]}};
    if (i % 4 == 0) {
      m.film = "Kodak Tri-X 400";
      m.developer = "HC-110 B";
    }
    WriteMetadata(path, m);
    files.push_back(path);
    if ((i + 1) % 500 == 0) {
      std::printf("  %d photographs\n", i + 1);
      std::fflush(stdout);
    }
  }
  return files;
}

struct Timed {
  std::vector<double> ms;
  bool ok = true;
  void Add(const bench::ProcessResult& r) {
    ms.push_back(r.ms);
    ok = ok && r.ok;
  }
};

}  // namespace

int main(int argc, char** argv) {
  int photos = 2000, runs = 5;
  bool keep = false;
  fs::path dir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--photos" && i + 1 < argc)
      photos = std::max(1, std::atoi(argv[++i]));
    else if (a == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dir" && i + 1 < argc)
      dir = argv[++i];
    else if (a == "--keep")
      keep = true;
    else {
      std::fprintf(stderr, "usage: photo_bench [--photos N] [--runs R] [--dir DIRECTORY] [--keep]\n");
      return 2;
    }
  }
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) Fail("cannot find its own directory");
  self[n] = 0;
  const std::string here = Dirname(self);
  const std::string kelvane = Dirname(here) + "/kelvane";
  const std::string viewTimed = here + "/photo_view_timed";
  for (const char* tool : {"exiftool", "exiv2", "chafa"})
    if (!OnPath(tool)) Fail(std::string(tool) + " is not installed (tools/setup.sh installs it)");

  if (dir.empty()) dir = fs::current_path();
  std::string pattern = (fs::absolute(dir) / "kelvane-photo-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("cannot make its directory in " + dir.string());
  const fs::path work = pattern;
  const fs::path shoot = work / "shoot";
  std::printf("Generating %d JPEGs with metadata in %s ...\n", photos, shoot.c_str());
  std::fflush(stdout);
  const std::vector<std::string> files = MakeShoot(shoot, photos);

  // The 24-megapixel photograph and the card that links to it.
  const fs::path big = work / "view";
  fs::create_directories(big);
  const std::string bigPhoto = (big / "IMG_24MP.jpg").string();
  std::printf("Generating a 6000 x 4000 JPEG ...\n");
  std::fflush(stdout);
  WriteJpegPicture(bigPhoto, 6000, 4000, 7, 92);
  const std::string viewCards = (big / "VIEW.VQD").string();
  if (!bench::RunTimed({{kelvane, "--import-photos", big.string(), viewCards}}).ok)
    Fail("cannot make the card of the photograph");

  const std::string cards = (work / "NEW.VQD").string();
  Timed kelvaneImport, exiftool, exiv2, view, chafa;
  for (int r = 0; r < runs; ++r) {
    for (const char* leftover : {"NEW.VQD", "NEW.VQD.photos", "NEW.VQD~"}) fs::remove(work / leftover);
    sync();
    kelvaneImport.Add(bench::RunTimed({{kelvane, "--import-photos", shoot.string(), cards}}));
    exiftool.Add(bench::RunTimed({{"exiftool", "-csv", shoot.string()}, "", {}, {}, (work / "exiftool.csv").string()}));
    std::vector<std::string> exiv2Args = {"exiv2", "-pa"};
    exiv2Args.insert(exiv2Args.end(), files.begin(), files.end());
    exiv2.Add(bench::RunTimed({exiv2Args, "", {}, {}, (work / "exiv2.txt").string()}));

    const std::string timedOut = (work / "view-ms.txt").string();
    const bench::ProcessResult viewed =
        bench::RunTimed({{viewTimed, viewCards}, "", {"TERM=xterm-256color"}, {}, timedOut});
    std::FILE* in = std::fopen(timedOut.c_str(), "r");
    double ms = 0;
    if (!viewed.ok || !in || std::fscanf(in, "%lf", &ms) != 1) Fail("photo_view_timed did not show the picture");
    std::fclose(in);
    view.ms.push_back(ms);
    chafa.Add(bench::RunTimed(
        {{"chafa", "--size", "80x23", bigPhoto}, "", {"TERM=xterm-256color"}, {}, (work / "chafa.txt").string()}));
  }
  if (!kelvaneImport.ok) Fail("kelvane --import-photos failed");
  const double k = Median(kelvaneImport.ms), e = Median(exiftool.ms), x = Median(exiv2.ms);
  const double v = Median(view.ms), c = Median(chafa.ms);
  const bool importGoal = k <= e / 4 && k <= x, viewGoal = v <= c;
  std::printf("\n    %-34s %9s %9s %9s | %8s %8s | goals\n", "command (ms, medians)", "kelvane", "exiftool", "exiv2",
              "/exiftool", "/exiv2");
  std::printf("    %-34s %9.1f %9.1f %9.1f | %8.2f %8.2f | <=0.25x exiftool, <=1x exiv2 %s\n",
              ("Cards from " + std::to_string(photos) + " JPEGs").c_str(), k, e, x, k / e, k / x,
              importGoal ? "met" : "NOT MET");
  std::printf("    %-34s %9s %9s %9s\n", "", "kelvane", "chafa", "");
  std::printf("    %-34s %9.1f %9.1f %9s | %8.2f %8s | <=1x chafa %s\n", "Alt-V on a 24-megapixel JPEG", v, c, "",
              v / c, "", viewGoal ? "met" : "NOT MET");
  if (keep)
    std::printf("\nThe files are kept in %s\n", work.c_str());
  else
    fs::remove_all(work);
  return importGoal && viewGoal ? 0 : 3;
}
