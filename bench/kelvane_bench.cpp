// The bulk card commands on a large card file, timed against copying the card
// file with cp and against sqlite3 doing the same job on the same cards in a
// table. Every command runs headless with scripted keys, as the user would run
// it, its writes flushed to the file before the clock stops. Each figure is
// the best of a few runs; the ratios are the point, measured in one run.
//
//   kelvane_bench [--cards N] [--runs R] [--dir DIRECTORY] [--only TEXT]
// --only runs just the commands whose name contains TEXT.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_record.h"
#include "core/card_store.h"
#include "core/app/main_loop.h"
#include "fields/dialog_settings.h"
#include "operations/blanking.h"
#include "operations/deleting.h"
#include "operations/flagging.h"
#include "operations/import_export.h"
#include "operations/locating.h"
#include "operations/printing.h"
#include "operations/sorting.h"
#include "platform/console.h"
#include "platform/headless_console.h"
#include "platform/printer.h"
#include "platform/program_end.h"
#include "support/dates.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs a program (no shell) and returns its time in ms; -1 when it failed.
double TimeProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = MsSince(start);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void CopyBytes(const fs::path& from, const fs::path& to) {
  fs::remove(to);
  fs::copy_file(from, to);
}

// ---- the cards -------------------------------------------------------------

const char* const Words[] = {"harbour", "mill",  "bridge", "forest", "portrait", "market", "church",
                             "river",   "beach", "street", "meadow", "station",  "garden", "castle"};

// Card i of the test collection: about one in ten subjects holds "Sunset" in
// some case, every third card is flagged, and (when wanted) every fifth is blank.
CardRecord MakeCard(uint32_t i, bool withBlanks) {
  CardRecord c;
  BlankCard(c);
  const JulianDay stamp = static_cast<JulianDay>(DateTextToDay("01/01/1995", 2) + (i * 7) % 11000);
  c.bytes[StampOffset] = static_cast<uint8_t>(stamp & 0xFF);
  c.bytes[StampOffset + 1] = static_cast<uint8_t>(stamp >> 8);
  if (i % 3 == 0) SetCardFlag(c);
  if (withBlanks && i % 5 == 4) return c;
  const char* w = Words[i % 14];
  const char* v = Words[(i / 14) % 14];
  PutFieldText(1, std::string("Photo ") + std::to_string(i) + " " + w, c);
  const char* sunsets[] = {"Sunset over the ", "SUNSET at the ", "sunset by the "};
  PutFieldText(2, i % 10 == 0 ? std::string(sunsets[i % 3]) + v : std::string(w) + " in the " + v, c);
  PutFieldText(3, std::string("A view of the ") + v + " from the " + w + ", taken early in the morning", c);
  PutFieldText(4, std::string("Printed twice; the second print is on loan to the ") + w + " club", c);
  PutFieldText(5, "N-" + std::to_string(100000 + i), c);
  PutFieldReal(6, static_cast<double>(i % 1000) + 0.25, c);
  PutFieldText(7, v, c);
  PutFieldWord(8, static_cast<uint16_t>(DateTextToDay("01/01/1970", 2) + (i * 13) % 18000), c);
  PutFieldText(9, "Nikon F3, 50 mm f/1.4, yellow filter, tripod, cable release", c);
  PutFieldText(10, "Tri-X 400 rated at 320, D-76 1+1, 9 1/2 minutes at 20 C", c);
  PutFieldText(11, "8x10 on fibre paper, grade 3, selenium toned, dry mounted", c);
  return c;
}

std::string SqlText(const std::string& s) {
  std::string out = "'";
  for (char ch : s) {
    out += ch;
    if (ch == '\'') out += '\'';
  }
  return out + "'";
}

const char* const Columns[] = {"",         "title",    "subject", "description", "desc2",    "catneg",
                               "value",    "subtopic", "date",    "equipment",   "filmproc", "printing"};

void WriteFiles(uint32_t count, bool withBlanks, const fs::path& cardFile, const fs::path& sqlFile) {
  std::ofstream cards(cardFile, std::ios::binary | std::ios::trunc);
  std::ofstream sql(sqlFile, std::ios::trunc);
  sql << "PRAGMA journal_mode=DELETE;\nCREATE TABLE cards (id INTEGER PRIMARY KEY";
  for (int f = 1; f <= CardFieldCount; ++f) sql << ", " << Columns[f] << (f == 6 ? " REAL" : f == 8 ? " INTEGER" : " TEXT");
  sql << ", flags INTEGER, stamp INTEGER);\nBEGIN;\n";
  for (uint32_t i = 0; i < count; ++i) {
    const CardRecord c = MakeCard(i, withBlanks);
    cards.write(reinterpret_cast<const char*>(c.bytes.data()), CardRecordSize);
    sql << "INSERT INTO cards VALUES (" << i;
    for (int f = 1; f <= CardFieldCount; ++f) {
      if (f == 6) sql << ", " << FieldReal(6, c);
      else if (f == 8) sql << ", " << FieldWord(8, c);
      else sql << ", " << SqlText(FieldText(f, c));
    }
    sql << ", " << (IsCardFlagged(c) ? 1 : 0) << ", " << CardStamp(c) << ");\n";
  }
  sql << "COMMIT;\n";
}

// ---- the commands ----------------------------------------------------------

struct Job {
  const char* name;
  bool withBlanks;                         // runs on the file with blank cards
  std::vector<std::string_view> keys;      // what the user types
  std::function<void()> command;
  std::string sql;                         // the same job for sqlite3
  double cpLimit;                          // at most this many times cp
  std::string sqlOutput = {};              // where sqlite3 writes what it selects
  bool rewrites = false;                   // builds a new card file and syncs it to disk
  double sqlLimit = 1;                     // less than this many times sqlite3 (0: not compared)
  bool startEmpty = false;                 // runs on an empty card file
};

std::string BlankTest() {
  std::string t;
  for (int f = 1; f <= CardFieldCount; ++f) {
    if (f > 1) t += " AND ";
    t += std::string(Columns[f]) + (f == 6 || f == 8 ? " = 0" : " = ''");
  }
  return t;
}

// The same eleven columns in the same order, letters without regard to case,
// into a new table.
std::string SortSql() {
  std::string s = "CREATE TABLE sorted AS SELECT * FROM cards ORDER BY ";
  for (int f = 1; f <= CardFieldCount; ++f) {
    if (f > 1) s += ", ";
    s += f == 6 || f == 8 ? std::string(Columns[f]) : "upper(" + std::string(Columns[f]) + ")";
  }
  return s + ";";
}

std::string PrintSql() {
  std::string s = "SELECT char(12) || 'Record Number ' || id || char(13,10) || printf('%.76c', '-') || char(13,10)";
  const char* labels[] = {"",          "Title        ", "Subject      ", "Description  ", "Desc [2]     ",
                          "Cat/Neg #    ", "Value       $", "SubTopic     ", "Date         ", "Equipment    ",
                          "Film/Proc    ", "Printing     "};
  for (int f = 1; f <= CardFieldCount; ++f) {
    s += " || '" + std::string(labels[f]) + "' || ";
    s += f == 6 ? "printf('%.2f', value)" : f == 8 ? "(CASE WHEN date = 0 THEN '  /  /    ' ELSE strftime('%m/%d/%Y', julianday('1900-01-01') + date) END)" : Columns[f];
    s += " || char(13,10)";
  }
  s += " || printf('%.76c', '-') || char(13,10) FROM cards ORDER BY id;";
  return s;
}

struct Result {
  double ours = 1e18, cp = 1e18, cpSync = 1e18, sqlite = 1e18;
};

}  // namespace

int main(int argc, char** argv) {
  uint32_t count = 65535;
  int runs = 3;
  fs::path dir;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--cards" && i + 1 < argc) count = static_cast<uint32_t>(std::clamp(std::atol(argv[++i]), 1L, 65535L));
    else if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else {
      std::fprintf(stderr, "usage: kelvane_bench [--cards N] [--runs R] [--dir DIRECTORY] [--only TEXT]\n");
      return 2;
    }
  }
  // The files live on the disk of the directory given, by default the current one.
  if (dir.empty()) dir = fs::current_path();
  std::string pattern = (dir / "kelvane-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("kelvane_bench: cannot make its directory");
    return 1;
  }
  const fs::path work = pattern;
  const bool haveSqlite = TimeProgram({"sqlite3", "-version"}) >= 0;

  platform::HeadlessConsole console;
  platform::InstallConsole(&console);
  StartUpUnits();
  AdjustDialogSettings();

  std::printf("Generating %u cards in %s ...\n", count, work.c_str());
  for (bool blanks : {false, true}) {
    const std::string tag = blanks ? "gaps" : "full";
    WriteFiles(count, blanks, work / (tag + ".VQD"), work / (tag + ".sql"));
    if (haveSqlite) {
      const std::string load = "sqlite3 '" + (work / (tag + ".db")).string() + "' < '" + (work / (tag + ".sql")).string() + "'";
      if (std::system(load.c_str()) != 0) std::fprintf(stderr, "kelvane_bench: sqlite3 could not load the cards\n");
    }
  }
  const auto cardBytes = fs::file_size(work / "full.VQD");

  const std::string middle = DayToDateText(static_cast<JulianDay>(DateTextToDay("01/01/1995", 2) + 5500), 2);
  const std::string middleDay = std::to_string(DateTextToDay(middle, 2));
  const fs::path printed = work / "printed.txt";
  std::string blankAll = "UPDATE cards SET ";
  for (int f = 1; f <= CardFieldCount; ++f) blankAll += std::string(Columns[f]) + (f == 6 || f == 8 ? " = 0, " : " = '', ");
  blankAll += "flags = 0, stamp = " + std::to_string(TodayDay()) + ";";

  std::vector<Job> jobs = {
      {"Flag Search (no asking)", false, {"Down", "Enter", "sunset", "Enter", "n", "n", "n", "Space"}, Flag_Search,
       "UPDATE cards SET flags = 1 WHERE subject LIKE '%sunset%';", 3},
      {"Flag Older than", false, {middle, "Enter"}, Flag_Older_Than,
       "UPDATE cards SET flags = 1 WHERE stamp <= " + middleDay + ";", 3},
      {"Unflag All", false, {"Enter"}, Unflag_All, "UPDATE cards SET flags = 0;", 3},
      {"Toggle Flags", false, {"Enter"}, Toggle_Flags, "UPDATE cards SET flags = (flags | 1) - (flags & 1);", 3},
      {"Locate Search (to the end)", false, {"Down", "Enter", "volcano", "Enter"}, [] { Locate_Search(); },
       "SELECT min(id) FROM cards WHERE subject LIKE '%volcano%';", 3},
      {"Locate Blank (to the end)", false, {}, [] { Locate_Blank(); },
       "SELECT min(id) FROM cards WHERE " + BlankTest() + ";", 3},
      {"Blank All", false, {}, Blank_All, blankAll, 3},
      {"Delete Flagged", false, {"Enter"}, Delete_Flagged, "DELETE FROM cards WHERE flags & 1; VACUUM;", 3, {}, true},
      {"Optimize (1 in 5 blank)", true, {"Enter"}, Optimize_Cards, "DELETE FROM cards WHERE " + BlankTest() + "; VACUUM;", 3, {},
       true},
      {"Print All to a file", false, {}, Print_All, PrintSql(), 5, (work / "printed-sql.txt").string(), false, 0},
      // No sort specification in the directory: the name prompt comes up and
      // Enter keeps the order in use (Title, Subject, ... Printing).
      {"Sort (eleven fields)", false, {"Enter"}, Sort_Cards, SortSql(), 1e9, {}, true, 1.0 / 3},
      {"Import all cards", false, {"full.VQD", "Enter"}, Import_Cards, "", 3, {}, true, 1, true},
      {"Export all cards", false, {"OUT.VQD", "Enter"}, Export_Cards, "", 3},
  };
  // The picker lists the directory the program runs in.
  const fs::path startDir = fs::current_path();
  fs::current_path(work);

  platform::SetPrinterDestination(printed.string());
  std::printf("\n%-28s %10s %8s %10s %9s %12s %13s  %s\n", "command", "kelvane ms", "cp ms", "sqlite3 ms",
              "x cp", "x sqlite3", "x (cp+sync)", "target");
  bool allMet = true;
  for (const auto& job : jobs) {
    if (!only.empty() && std::string(job.name).find(only) == std::string::npos) continue;
    const std::string tag = job.withBlanks ? "gaps" : "full";
    const fs::path base = work / (tag + ".VQD");
    const fs::path card = work / "CARDS.VQD";
    Result r;
    for (int run = 0; run < runs; ++run) {
      // cp of the same card file.
      fs::remove(work / "copy.VQD");
      r.cp = std::min(r.cp, TimeProgram({"cp", base.string(), (work / "copy.VQD").string()}));
      // cp and then the copy put on disk, as the removing commands must.
      if (job.rewrites) {
        fs::remove(work / "copy.VQD");
        const double copy = TimeProgram({"cp", base.string(), (work / "copy.VQD").string()});
        const double sync = TimeProgram({"sync", (work / "copy.VQD").string()});
        if (copy >= 0 && sync >= 0) r.cpSync = std::min(r.cpSync, copy + sync);
      }

      // The command, from the menu pick to the last byte handed to the system.
      if (job.startEmpty) {
        fs::remove(card);
        std::ofstream(card, std::ios::binary);
      } else {
        CopyBytes(base, card);
      }
      fs::remove(work / "OUT.VQD");
      fs::remove(printed);
      OpenStore(card.string());
      console.ClearKeys();
      for (auto k : job.keys) console.Type(k);
      const auto start = Clock::now();
      try {
        job.command();
        FlushStore();
      } catch (const platform::ProgramEnd& end) {
        std::fprintf(stderr, "kelvane_bench: %s ended the program: %s\n", job.name, end.consoleText.c_str());
        return 1;
      } catch (const platform::KeysExhausted&) {
        std::fprintf(stderr, "kelvane_bench: %s asked for more keys than scripted\n", job.name);
        return 1;
      }
      r.ours = std::min(r.ours, MsSince(start));
      CloseStore();

      if (haveSqlite && !job.sql.empty()) {
        const fs::path db = work / "bench.db";
        CopyBytes(work / (tag + ".db"), db);
        const double ms = job.sqlOutput.empty()
                              ? TimeProgram({"sqlite3", db.string(), job.sql})
                              : TimeProgram({"sqlite3", "-cmd", ".output '" + job.sqlOutput + "'", db.string(), job.sql});
        if (ms >= 0) r.sqlite = std::min(r.sqlite, ms);
      }
    }
    const double xcp = r.ours / r.cp;
    const bool hasSql = haveSqlite && r.sqlite < 1e17;
    const double xsql = hasSql ? r.ours / r.sqlite : 0;
    const bool met = xcp <= job.cpLimit && (!hasSql || job.sqlLimit <= 0 || xsql < job.sqlLimit);
    allMet = allMet && met;
    char sqlMs[32] = "-", sqlRatio[32] = "-", syncRatio[32] = "-", target[64];
    if (hasSql) {
      std::snprintf(sqlMs, sizeof sqlMs, "%.1f", r.sqlite);
      std::snprintf(sqlRatio, sizeof sqlRatio, "%.2fx", xsql);
    }
    if (r.cpSync < 1e17) std::snprintf(syncRatio, sizeof syncRatio, "%.2fx", r.ours / r.cpSync);
    char limits[48];
    if (job.cpLimit > 1e8)
      std::snprintf(limits, sizeof limits, "< %.2gx sqlite3", job.sqlLimit);
    else if (job.sqlLimit <= 0 || job.sql.empty())
      std::snprintf(limits, sizeof limits, "<= %gx cp", job.cpLimit);
    else
      std::snprintf(limits, sizeof limits, "<= %gx cp, < %.2gx sqlite3", job.cpLimit, job.sqlLimit);
    std::snprintf(target, sizeof target, "%s%s", limits, met ? "" : "  NOT MET");
    std::printf("%-28s %10.1f %8.1f %10s %8.2fx %12s %13s  %s\n", job.name, r.ours, r.cp, sqlMs, xcp, sqlRatio,
                syncRatio, target);
  }
  std::printf("\n%u cards, card file %.1f MB, printed text %.1f MB; best of %d runs.\n", count,
              static_cast<double>(cardBytes) / 1e6,
              fs::exists(printed) ? static_cast<double>(fs::file_size(printed)) / 1e6 : 0.0, runs);
  std::printf("x (cp+sync): against cp followed by sync of the copy, for the commands that must put a\n"
              "new card file on disk before it replaces the old one.\n");
  if (!haveSqlite) std::printf("sqlite3 was not found: its column is empty.\n");
  platform::InstallConsole(nullptr);
  fs::current_path(startDir);
  std::error_code ec;
  fs::remove_all(work, ec);
  return allMet ? 0 : 3;
}
