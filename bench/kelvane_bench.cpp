// The bulk card commands timed as a user meets them: every side a whole
// process started by this program, from the fork to its exit (start-up,
// opening and closing the card file, the command, the syncs the command does)
// on the same clock, on a generated collection of 65,535 cards of varied text.
// The sides: Kelvane (kelvane_scripted, the real program over the headless
// console, driven through its menus by a key script), the limit program of the
// command (kelvane_limit), cp of the card file, and sqlite3 doing the same job
// on the same cards in a table. Each figure is the median of --runs runs (5 by
// default); every run starts from a fresh copy of its files, made and put on
// disk outside the clock; ratios are taken between figures of the same run.
// Kelvane's result is checked against the limit program's.
//
//   kelvane_bench [--cards N] [--runs R] [--dir DIRECTORY] [--only TEXT] [--no-keys]
//   kelvane_bench --make-cards DIRECTORY [--cards N]
//   kelvane_bench --show-commands
//
// --only runs just the commands whose name contains TEXT; --no-keys leaves out
// the keys in a real terminal; --make-cards writes the collection (card file
// and sqlite3 script) and stops; --show-commands prints each command's
// kelvane_scripted (or kelvane) and kelvane_limit arguments, for running one by hand (under
// a profiler, say) in a directory prepared as the benchmark prepares it. Exits 0 when every goal is met, 3 when one is
// not, 1 when something could not be measured.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "card_format.h"
#include "card_generator.h"
#include "keys_in_terminal.h"
#include "process_timer.h"

namespace fs = std::filesystem;
using bench::NowMs;

namespace {

// ---- the files of a run ----------------------------------------------------

void Fail(const std::string& what) {
  std::fprintf(stderr, "kelvane_bench: %s\n", what.c_str());
  std::exit(1);
}

// A copy that is on disk before the clock starts, so that no command's sync
// pays for writing out the copy.
void FreshCopy(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove(to, ec);
  fs::copy_file(from, to, ec);
  if (ec) Fail("cannot copy " + from.string() + ": " + ec.message());
  const int fd = open(to.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Everything written so far on the benchmark's disk is put there, between runs.
void SyncDisk(const fs::path& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    syncfs(fd);
    close(fd);
  }
}

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A digest of a file's bytes (FNV-1a), so that results are compared without
// holding them: memory of ours at the fork would count in the peak memory
// of the process started.
std::string FileDigest(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return "missing";
  uint64_t h = 1469598103934665603ULL;
  uint64_t size = 0;
  std::vector<char> buf(1 << 16);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const auto got = static_cast<size_t>(in.gcount());
    for (size_t i = 0; i < got; ++i) h = (h ^ static_cast<uint8_t>(buf[i])) * 1099511628211ULL;
    size += got;
  }
  return std::to_string(size) + ":" + std::to_string(h);
}

std::string Dirname(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// ---- the commands ----------------------------------------------------------

// Where a command's result is, to compare Kelvane's with the limit's.
enum class Result { CardFile, Printed, Exported, ExportedCsv, Reported };

enum class Source { Collection, NoBlanks, Empty };

struct Job {
  std::string name;
  Source source;
  std::vector<std::string> keys;   // Kelvane's keys, from the title to the end of the program
                                   // (or, beginning with "--", the arguments of build/kelvane)
  std::vector<std::string> limit;  // kelvane_limit's command; CARDS.VQD follows the first word
  std::string sql;                 // the same job for sqlite3 ("" none)
  std::string sqlVacuum;           // the same with VACUUM after it ("" none)
  Result result;
  double limitGoal = 1.5;  // Kelvane at most this many times the limit (0: none)
  double sqlGoal = 1;      // Kelvane under this many times sqlite3
  double cpGoal = 0;       // Kelvane at most this many times cp (0: none)
};

// Menu keys from the File drop-down at Another: the main pick, then the sub pick.
std::vector<std::string> MenuPick(int main, int sub) {
  std::vector<std::string> k;
  for (int i = 1; i < main; ++i) k.push_back("Right");
  for (int i = 1; i < sub; ++i) k.push_back("Down");
  k.push_back("Enter");
  return k;
}

// The title's key, the menu pick, the command's own keys and the key that
// ends its closing line, then Esc to close the drop-down the menu comes back
// with and Esc to quit.
std::vector<std::string> Script(int main, int sub, std::vector<std::string> command) {
  std::vector<std::string> k = {"Space"};
  for (auto& s : MenuPick(main, sub)) k.push_back(s);
  for (auto& s : command) k.push_back(s);
  for (const char* s : {"Space", "Esc", "Esc"}) k.push_back(s);
  return k;
}

std::string BlankTest() {
  std::string t;
  for (int f = 1; f <= cards::FieldCount; ++f) {
    if (f > 1) t += " AND ";
    t += std::string(cards::SqlColumn[f]) + (cards::IsTextField(f) ? " = ''" : " = 0");
  }
  return t;
}

std::string OrderBy(const uint8_t order[11]) {
  std::string s;
  for (int k = 0; k < 11; ++k) {
    const int f = order[k];
    if (k > 0) s += ", ";
    s += cards::IsTextField(f) ? "upper(" + std::string(cards::SqlColumn[f]) + ")" : cards::SqlColumn[f];
  }
  return s;
}

std::string PrintSql() {
  std::string s = "SELECT (CASE WHEN id % 4 = 0 THEN char(12) ELSE '' END) || 'Record Number ' || id || char(13,10) || "
                  "printf('%.76c', '-') || char(13,10)";
  for (int f = 1; f <= cards::FieldCount; ++f) {
    s += " || '" + std::string(cards::FieldLabel[f]) + "' || ";
    if (f == cards::ValueField)
      s += "printf('%.2f', value)";
    else if (f == cards::DateField)
      s += "(CASE WHEN date = 0 THEN '  /  /    ' ELSE strftime('%m/%d/%Y', julianday('1900-01-01') + date) END)";
    else
      s += cards::SqlColumn[f];
    s += " || char(13,10)";
  }
  return s + " || printf('%.76c', '-') || char(13,10) FROM cards ORDER BY id;";
}

// The columns of Kelvane's CSV file, as they read there: the values with two
// places (none for 0), the dates as YYYY-MM-DD (none for no date).
std::string CsvSelectSql() {
  const auto isoDay = [](const std::string& column) {
    return "(CASE WHEN " + column + " = 0 THEN '' ELSE date(2415020.5 + " + column + ") END)";
  };
  std::string s = "SELECT ";
  for (int f = 1; f <= cards::FieldCount; ++f) {
    std::string label = cards::FieldLabel[f];
    label.erase(label.find_last_not_of(" $") + 1);
    if (f == cards::ValueField)
      s += "(CASE WHEN value = 0 THEN '' ELSE printf('%.2f', value) END)";
    else if (f == cards::DateField)
      s += isoDay("date");
    else
      s += cards::SqlColumn[f];
    s += " AS \"" + label + "\", ";
  }
  return s + "flags & 1 AS Flagged, " + isoDay("stamp") + " AS Stamp FROM cards ORDER BY id;";
}

uint16_t Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  return cards::DayOf(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

// The search key of Flag Search (a syllable of the generated words, found in
// some of the subjects) and of Locate Search (found in none).
constexpr const char* FlagKey = "sun";
constexpr const char* MissingKey = "qqzx";
constexpr const char* SpecificationName = "BYDATE.QXS";
const uint8_t ByDate[11] = {8, 6, 1, 2, 3, 4, 5, 7, 9, 10, 11};
const uint8_t DefaultOrder[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

std::vector<Job> Jobs(uint32_t count) {
  char middle[11] = {};
  cards::DateText(cards::MiddleStampDay(), middle);
  const std::string middleText(middle, 10);
  const std::string middleDay = std::to_string(cards::MiddleStampDay());
  const uint32_t rangeFrom = count / 4, rangeTo = count / 2;
  const std::string from = std::to_string(rangeFrom), to = std::to_string(rangeTo);
  std::string blankAll = "UPDATE cards SET ";
  for (int f = 1; f <= cards::FieldCount; ++f)
    blankAll += std::string(cards::SqlColumn[f]) + (cards::IsTextField(f) ? " = '', " : " = 0, ");
  blankAll += "flags = 0, stamp = " + std::to_string(Today()) + ";";
  const std::string sortInto = "CREATE TABLE sorted AS SELECT * FROM cards ORDER BY ";

  // Flag Search: field Subject, the key, not case-sensitive, no asking, no
  // clearing, any key to begin. Locate Search: field Subject, the key.
  return {
      {"Flag Search", Source::Collection, Script(5, 1, {"Down", "Enter", FlagKey, "Enter", "n", "n", "n", "Space"}),
       {"flag-search", "2", FlagKey}, std::string("UPDATE cards SET flags = 1 WHERE subject LIKE '%") + FlagKey + "%';",
       "", Result::CardFile},
      {"Flag Older than", Source::Collection, Script(5, 2, {middleText, "Enter"}), {"flag-older", middleText},
       "UPDATE cards SET flags = 1 WHERE stamp <= " + middleDay + ";", "", Result::CardFile},
      {"Unflag All", Source::Collection, Script(5, 5, {"Enter"}), {"unflag-all"}, "UPDATE cards SET flags = 0;", "",
       Result::CardFile},
      {"Toggle Flags", Source::Collection, Script(5, 6, {"Enter"}), {"toggle-flags"},
       "UPDATE cards SET flags = (flags | 1) - (flags & 1);", "", Result::CardFile},
      {"Locate Search", Source::Collection, Script(8, 1, {"Down", "Enter", MissingKey, "Enter"}),
       {"locate-search", "2", MissingKey},
       std::string("SELECT min(id) FROM cards WHERE subject LIKE '%") + MissingKey + "%';", "", Result::Reported},
      {"Locate Blank", Source::NoBlanks, Script(8, 2, {}), {"locate-blank"},
       "SELECT min(id) FROM cards WHERE " + BlankTest() + ";", "", Result::Reported},
      {"Blank All", Source::Collection, Script(6, 1, {}), {"blank-all"}, blankAll, "", Result::CardFile},
      {"Delete Flagged", Source::Collection, Script(7, 3, {"Enter"}), {"delete-flagged"},
       "DELETE FROM cards WHERE flags & 1;", "DELETE FROM cards WHERE flags & 1; VACUUM;", Result::CardFile},
      {"Delete Range", Source::Collection, Script(7, 2, {from, "Enter", to, "Enter", "Enter"}),
       {"delete-range", from, to}, "DELETE FROM cards WHERE id BETWEEN " + from + " AND " + to + ";",
       "DELETE FROM cards WHERE id BETWEEN " + from + " AND " + to + "; VACUUM;", Result::CardFile},
      {"Optimize", Source::Collection, Script(1, 5, {"Enter"}), {"optimize"},
       "DELETE FROM cards WHERE " + BlankTest() + ";", "DELETE FROM cards WHERE " + BlankTest() + "; VACUUM;",
       Result::CardFile},
      {"Sort (default order)", Source::Collection, Script(3, 1, {"Down", "Enter"}), {"sort"},
       sortInto + OrderBy(DefaultOrder) + ";", "", Result::CardFile, 1.15, 1.0 / 3},
      {"Sort (specification)", Source::Collection, Script(3, 1, {SpecificationName, "Enter"}),
       {"sort", SpecificationName}, sortInto + OrderBy(ByDate) + ";", "", Result::CardFile, 1.15, 1.0 / 3},
      {"Import", Source::Empty, Script(1, 3, {"FULL.VQD", "Enter"}), {"import", "FULL.VQD"},
       "ATTACH 'full.db' AS source; INSERT INTO cards SELECT * FROM source.cards;", "", Result::CardFile},
      {"Export", Source::Collection, Script(1, 4, {"OUT.VQD", "Enter"}), {"export", "OUT.VQD"},
       "ATTACH 'out.db' AS target; CREATE TABLE target.cards AS SELECT * FROM cards;", "", Result::Exported},
      {"Print All to a file", Source::Collection, Script(4, 1, {}), {"print-all", "printed.txt"}, PrintSql(), "",
       Result::Printed, 1.5, 1, 2.5},
      // From the shell: the cards as CSV, and the CSV file of the collection
      // imported into an empty card file.
      {"CSV export", Source::Collection, {"--export-csv", "CARDS.VQD", "-o", "OUT.csv"}, {"export-csv", "OUT.csv"},
       CsvSelectSql(), "", Result::ExportedCsv, 0, 1, 3},
      {"CSV import", Source::Empty, {"--import-csv", "IN.csv", "CARDS.VQD"}, {"import-csv", "IN.csv"},
       ".import --csv IN.csv imported", "", Result::CardFile, 0, 1},
  };
}

// ---- measuring ---------------------------------------------------------------

struct Samples {
  std::vector<double> ms, mb, user, system;
  void Add(const bench::ProcessResult& r) {
    ms.push_back(r.ms);
    mb.push_back(r.peakMb);
    user.push_back(r.userMs);
    system.push_back(r.systemMs);
  }
  bool Empty() const { return ms.empty(); }
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
  }
  double Ms() const { return Median(ms); }
  double PeakMb() const { return ms.empty() ? 0 : *std::max_element(mb.begin(), mb.end()); }
};

enum Side { Kelvane, Limit, Cp, Sqlite, SqliteVacuum, SideCount };

struct Bench {
  fs::path work;  // the generated files
  fs::path run;   // the directory every process runs in
  std::string scripted, limit, kelvane;
  bool haveSqlite = false;
};

fs::path SourceCards(const Bench& b, Source s) {
  switch (s) {
    case Source::Collection: return b.work / "collection.VQD";
    case Source::NoBlanks: return b.work / "noblanks.VQD";
    default: return b.work / "empty.VQD";
  }
}

fs::path SourceDb(const Bench& b, Source s) {
  switch (s) {
    case Source::Collection: return b.work / "collection.db";
    case Source::NoBlanks: return b.work / "noblanks.db";
    default: return b.work / "empty.db";
  }
}

// The run directory as a command finds it: its card file and whatever else it reads.
// An empty run directory, whatever an earlier run left in it.
void EmptyRunDirectory(const Bench& b) {
  std::error_code ec;
  fs::remove_all(b.run, ec);
  fs::create_directories(b.run);
}

void PrepareRun(const Bench& b, const Job& job) {
  EmptyRunDirectory(b);
  FreshCopy(SourceCards(b, job.source), b.run / "CARDS.VQD");
  if (job.limit[0] == "import") FreshCopy(b.work / "collection.VQD", b.run / "FULL.VQD");
  if (job.limit[0] == "import-csv") FreshCopy(b.work / "collection.csv", b.run / "IN.csv");
  if (job.limit[0] == "sort" && job.limit.size() > 1) {
    std::ofstream(b.run / SpecificationName, std::ios::binary).write(reinterpret_cast<const char*>(ByDate), 11);
  }
  SyncDisk(b.run);
}

void PrepareSqlite(const Bench& b, const Job& job) {
  EmptyRunDirectory(b);
  FreshCopy(SourceDb(b, job.source), b.run / "cards.db");
  if (job.limit[0] == "import") FreshCopy(b.work / "collection.db", b.run / "full.db");
  if (job.limit[0] == "import-csv") FreshCopy(b.work / "collection.csv", b.run / "IN.csv");
  SyncDisk(b.run);
}

bench::ProcessResult RunSide(const Bench& b, const Job& job, Side side, std::string* report) {
  bench::ProcessRun p;
  p.directory = b.run.string();
  p.stdoutPath = (b.work / "stdout.txt").string();
  p.stderrPath = (b.work / "stderr.txt").string();
  switch (side) {
    case Kelvane:
      PrepareRun(b, job);
      if (job.keys[0].starts_with("--")) {
        p.argv = {b.kelvane};
      } else {
        p.argv = {b.scripted, "--report", "CARDS.VQD"};
      }
      p.argv.insert(p.argv.end(), job.keys.begin(), job.keys.end());
      p.env = {"KELVANE_PRINTER=printed.txt"};
      break;
    case Limit:
      PrepareRun(b, job);
      p.argv = {b.limit, job.limit[0], "CARDS.VQD"};
      p.argv.insert(p.argv.end(), job.limit.begin() + 1, job.limit.end());
      break;
    case Cp:
      PrepareRun(b, job);
      // The file the command's cards come from: for Import the file imported.
      p.argv = {"cp", job.limit[0] == "import" ? "FULL.VQD" : job.limit[0] == "import-csv" ? "IN.csv" : "CARDS.VQD",
                "COPY.VQD"};
      break;
    case Sqlite:
    case SqliteVacuum:
      PrepareSqlite(b, job);
      p.argv = {"sqlite3", "cards.db", side == Sqlite ? job.sql : job.sqlVacuum};
      if (job.result == Result::ExportedCsv) p.argv = {"sqlite3", "-csv", "-header", "cards.db", job.sql};
      if (job.result == Result::Printed || job.result == Result::ExportedCsv)
        p.stdoutPath = (b.run / "printed-sql.txt").string();
      break;
    default:
      break;
  }
  const bench::ProcessResult r = bench::RunTimed(p);
  if (!r.ok) {
    std::fprintf(stderr, "kelvane_bench: %s: %s exited with status %d:\n%s\n", job.name.c_str(), p.argv[0].c_str(),
                 r.status, FileBytes(p.stderrPath).c_str());
    std::exit(1);
  }
  if (report) {
    switch (job.result) {
      case Result::CardFile: *report = FileDigest(b.run / "CARDS.VQD"); break;
      case Result::Printed: *report = FileDigest(b.run / "printed.txt"); break;
      case Result::Exported: *report = FileDigest(b.run / "OUT.VQD"); break;
      case Result::ExportedCsv: *report = FileDigest(b.run / "OUT.csv"); break;
      case Result::Reported: {
        const std::string out = FileBytes(p.stdoutPath);
        *report = out.substr(0, out.find('\n'));
        break;
      }
    }
  }
  SyncDisk(b.run);
  return r;
}

std::string Quote(const std::string& s) {
  if (!s.empty() && s.find_first_of(" '\"$\\/") == std::string::npos) return s;
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Fixed(double v, int places) {
  char s[32];
  std::snprintf(s, sizeof s, "%.*f", places, v);
  return s;
}

std::string Ratio(double a, double b) { return b > 0 ? Fixed(a / b, 2) : "-"; }

void MakeCollection(const fs::path& dir, uint32_t count, bool sqlite) {
  cards::CollectionOptions options;
  options.count = count;
  if (!cards::WriteCollection(options, (dir / "collection.VQD").string(), (dir / "collection.sql").string()))
    Fail("cannot write the collection in " + dir.string());
  options.blankPercent = 0;
  if (!cards::WriteCollection(options, (dir / "noblanks.VQD").string(), (dir / "noblanks.sql").string()))
    Fail("cannot write the collection in " + dir.string());
  std::ofstream(dir / "empty.VQD", std::ios::binary);
  std::ofstream(dir / "empty.sql")
      << "CREATE TABLE cards (id INTEGER PRIMARY KEY, title TEXT, subject TEXT, description TEXT, desc2 TEXT, "
         "catneg TEXT, value REAL, subtopic TEXT, date INTEGER, equipment TEXT, filmproc TEXT, printing TEXT, "
         "flags INTEGER, stamp INTEGER);\n";
  if (!sqlite) return;
  for (const char* name : {"collection", "noblanks", "empty"}) {
    const std::string db = (dir / (std::string(name) + ".db")).string();
    fs::remove(db);
    const std::string load = "sqlite3 '" + db + "' < '" + (dir / (std::string(name) + ".sql")).string() + "' >/dev/null";
    if (std::system(load.c_str()) != 0) Fail("sqlite3 could not load the cards");
  }
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t count = 65535;
  int runs = 5;
  fs::path dir;
  fs::path makeCards;
  std::string only;
  bool keys = true;
  bool showCommands = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--cards" && i + 1 < argc) count = static_cast<uint32_t>(std::clamp(std::atol(argv[++i]), 2000L, 65535L));
    else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--no-keys") keys = false;
    else if (a == "--make-cards" && i + 1 < argc) makeCards = argv[++i];
    else if (a == "--show-commands") showCommands = true;
    else {
      std::fprintf(stderr,
                   "usage: kelvane_bench [--cards N] [--runs R] [--dir DIRECTORY] [--only TEXT] [--no-keys]\n"
                   "       kelvane_bench --make-cards DIRECTORY [--cards N]\n"
                   "       kelvane_bench --show-commands\n");
      return 2;
    }
  }
  if (showCommands) {
    // For profiling one side by hand: the arguments after the program's name.
    for (const Job& job : Jobs(count)) {
      const bool shell = job.keys[0].starts_with("--");
      std::printf("%s\n  %s", job.name.c_str(), shell ? "kelvane" : "kelvane_scripted CARDS.VQD");
      for (const auto& k : job.keys) std::printf(" %s", Quote(k).c_str());
      std::printf("\n  kelvane_limit %s CARDS.VQD", job.limit[0].c_str());
      for (size_t i = 1; i < job.limit.size(); ++i) std::printf(" %s", Quote(job.limit[i]).c_str());
      std::printf("\n");
    }
    return 0;
  }
  Bench b;
  b.haveSqlite = std::system("sqlite3 -version >/dev/null 2>&1") == 0;
  if (!makeCards.empty()) {
    fs::create_directories(makeCards);
    MakeCollection(makeCards, count, b.haveSqlite);
    return 0;
  }

  // The programs beside this one.
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) Fail("cannot find its own directory");
  self[n] = 0;
  const std::string here = Dirname(self);
  b.scripted = here + "/kelvane_scripted";
  b.limit = here + "/kelvane_limit";
  const std::string kelvane = Dirname(here) + "/kelvane";
  b.kelvane = kelvane;

  if (dir.empty()) dir = fs::current_path();
  std::string pattern = (fs::absolute(dir) / "kelvane-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("cannot make its directory in " + dir.string());
  b.work = pattern;
  b.run = b.work / "run";

  std::printf("Generating %u cards in %s ...\n", count, b.work.c_str());
  std::fflush(stdout);
  MakeCollection(b.work, count, b.haveSqlite);
  // The CSV file of the collection, for the CSV import.
  const std::string csv = "'" + b.limit + "' export-csv '" + (b.work / "collection.VQD").string() + "' '" +
                          (b.work / "collection.csv").string() + "'";
  if (std::system(csv.c_str()) != 0) Fail("cannot write the collection as CSV");

  const std::vector<Job> jobs = Jobs(count);
  struct Row {
    const Job* job;
    Samples side[SideCount];
    std::string result[2];  // Kelvane's and the limit's, from the first run
    bool Same() const { return result[Kelvane] == result[Limit]; }
  };
  std::vector<Row> rows;
  for (const Job& job : jobs) {
    if (!only.empty() && job.name.find(only) == std::string::npos) continue;
    Row row{&job, {}, {}};
    std::printf("%s ...\n", job.name.c_str());
    std::fflush(stdout);
    for (int r = 0; r < runs; ++r) {
      // The sides take turns starting a round, so that none always runs first.
      for (int k = 0; k < SideCount; ++k) {
        const Side side = static_cast<Side>((k + r) % SideCount);
        if ((side == Sqlite && (job.sql.empty() || !b.haveSqlite)) ||
            (side == SqliteVacuum && (job.sqlVacuum.empty() || !b.haveSqlite)))
          continue;
        const bool check = r == 0 && (side == Kelvane || side == Limit);
        row.side[side].Add(RunSide(b, job, side, check ? &row.result[side] : nullptr));
      }
    }
    rows.push_back(std::move(row));
  }

  // The table.
  bool allMet = true, allSame = true;
  std::printf("\n%-21s %9s %8s %7s %8s %8s | %6s %6s %7s %7s | %7s  %s\n", "command", "kelvane", "limit", "cp",
              "sqlite3", "+VACUUM", "/limit", "/cp", "/sqlite", "/+VAC", "peak MB", "goals");
  for (const Row& row : rows) {
    const Job& job = *row.job;
    const double k = row.side[Kelvane].Ms(), l = row.side[Limit].Ms(), cp = row.side[Cp].Ms();
    const double sq = row.side[Sqlite].Ms(), sv = row.side[SqliteVacuum].Ms();
    std::string goals, missed;
    if (job.limitGoal > 0) {
      goals = "<=" + Fixed(job.limitGoal, 2) + "x limit";
      if (k > job.limitGoal * l) missed += " limit";
    }
    if (!row.side[Sqlite].Empty()) {
      goals += std::string(goals.empty() ? "" : ", ") + (job.sqlGoal < 1 ? "<1/3 sqlite3" : "<sqlite3");
      if (k >= job.sqlGoal * sq) missed += " sqlite3";
    }
    if (job.cpGoal > 0) {
      goals += std::string(goals.empty() ? "" : ", ") + "<=" + Fixed(job.cpGoal, 1) + "x cp";
      if (k > job.cpGoal * cp) missed += " cp";
    }
    const double peak = row.side[Kelvane].PeakMb();
    if (peak >= 64) missed += " memory";
    if (!missed.empty()) goals += "  NOT MET:" + missed;
    if (!row.Same()) goals += "  RESULTS DIFFER";
    allMet = allMet && missed.empty();
    allSame = allSame && row.Same();
    std::printf("%-21s %9s %8s %7s %8s %8s | %6s %6s %7s %7s | %7s  %s\n", job.name.c_str(), Fixed(k, 1).c_str(),
                Fixed(l, 1).c_str(), Fixed(cp, 1).c_str(), row.side[Sqlite].Empty() ? "-" : Fixed(sq, 1).c_str(),
                row.side[SqliteVacuum].Empty() ? "-" : Fixed(sv, 1).c_str(), Ratio(k, l).c_str(),
                Ratio(k, cp).c_str(), row.side[Sqlite].Empty() ? "-" : Ratio(k, sq).c_str(),
                row.side[SqliteVacuum].Empty() ? "-" : Ratio(k, sv).c_str(), Fixed(peak, 1).c_str(), goals.c_str());
  }
  // Where the time goes: processor time in the program, in the kernel, and the
  // rest (waiting, mostly for the disk).
  std::printf("\nWhere the time goes (ms, medians): user / system / waiting\n%-21s %22s %22s\n", "command",
              "kelvane", "limit");
  for (const Row& row : rows) {
    std::string cells[2];
    for (int s = Kelvane; s <= Limit; ++s) {
      const Samples& x = row.side[s];
      const double u = Samples::Median(x.user), sy = Samples::Median(x.system);
      cells[s] = Fixed(u, 1) + " / " + Fixed(sy, 1) + " / " + Fixed(std::max(0.0, x.Ms() - u - sy), 1);
    }
    std::printf("%-21s %22s %22s\n", row.job->name.c_str(), cells[0].c_str(), cells[1].c_str());
  }

  bench::ProcessRun trueRun;
  trueRun.argv = {"true"};
  std::printf("\nPeak memory (MB, the largest of the runs; `true` shows %.1f MB counted this way):\n"
              "%-21s %9s %8s %8s\n",
              bench::RunTimed(trueRun).peakMb, "command", "kelvane", "limit", "sqlite3");
  for (const Row& row : rows)
    std::printf("%-21s %9s %8s %8s\n", row.job->name.c_str(), Fixed(row.side[Kelvane].PeakMb(), 1).c_str(),
                Fixed(row.side[Limit].PeakMb(), 1).c_str(),
                row.side[Sqlite].Empty() ? "-" : Fixed(row.side[Sqlite].PeakMb(), 1).c_str());

  std::printf("\n%u cards, card file %.1f MB; times in ms, medians of %d runs of whole processes.\n", count,
              static_cast<double>(fs::file_size(b.work / "collection.VQD")) / 1e6, runs);
  if (!b.haveSqlite) std::printf("sqlite3 was not found: its columns are empty.\n");
  if (!allSame) std::printf("RESULTS DIFFER: Kelvane's result is not the limit program's on those commands.\n");

  const std::string keysName = "Keys as they come";
  if (keys && (only.empty() || keysName.find(only) != std::string::npos)) {
    std::printf("\n%s: %d PgUp keys sent at once ...\n", keysName.c_str(), 1000);
    std::fflush(stdout);
    PrepareRun(b, jobs.front());
    const bench::KeysInTerminal k =
        bench::MeasureKeysInTerminal(kelvane, (b.run / "CARDS.VQD").string(), b.work.string(), runs);
    if (!k.problem.empty()) {
      std::printf("not measured: %s\n", k.problem.c_str());
    } else {
      const double km = Samples::Median(k.kelvaneMs), cm = Samples::Median(k.catMs);
      const bool met = km <= 3 * cm;
      allMet = allMet && met;
      std::printf("1000 PgUp to card 1000: kelvane %.1f ms, echo into cat %.1f ms: %.2fx (goal <= 3x)%s\n", km, cm,
                  km / cm, met ? "" : "  NOT MET");
    }
  }
  std::error_code ec;
  fs::remove_all(b.work, ec);
  if (!allSame) return 1;
  return allMet ? 0 : 3;
}
