#include "bench_jobs.h"

#include <cmath>
#include <cstdio>

#include "card_format.h"
#include "card_generator.h"

namespace bench {

const uint8_t ByDate[11] = {8, 6, 1, 2, 3, 4, 5, 7, 9, 10, 11};

const char* InputName(Input input) {
  switch (input) {
    case Input::CardFile: return "CARDS.VQD";
    case Input::ImportCards: return "FULL.VQD";
    case Input::CardsCsv: return "IN.csv";
    case Input::Specification: return "BYDATE.QXS";
    case Input::Database: return "cards.db";
    case Input::ImportDatabase: return "full.db";
    case Input::Expected: return "RESULT";
  }
  return "";
}

namespace {

std::string Factor(double f) {
  if (std::fabs(f - 1.0 / 3) < 1e-9) return "1/3";
  char s[16];
  std::snprintf(s, sizeof s, "%g", f);
  return s;
}

// ---- Kelvane's keys ----------------------------------------------------------

// The keys of a menu command from the title on (a key typed there is the
// menu's first): the pick (the menu opens at File, Another), the command's
// own keys, a key for a closing line that waits for one (on the menu it does
// nothing), and File Quit: along the bar to File, then Q, which quits where
// File's drop-down is open and does nothing on the bar, where F opens it for
// the second Q.
std::vector<std::string> Script(int main, int sub, std::vector<std::string> command) {
  std::vector<std::string> k;
  for (int i = 1; i < main; ++i) k.push_back("Right");
  for (int i = 1; i < sub; ++i) k.push_back("Down");
  k.push_back("Enter");
  k.insert(k.end(), command.begin(), command.end());
  k.push_back("Space");
  for (int i = 1; i < main; ++i) k.push_back("Left");
  for (const char* key : {"q", "f", "q"}) k.push_back(key);
  return k;
}

// ---- the same jobs for sqlite3 -----------------------------------------------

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
  std::string s =
      "SELECT (CASE WHEN id % 4 = 0 THEN char(12) ELSE '' END) || 'Record Number ' || id || char(13,10) || "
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

// sqlite3 running the statements on the job's cards, and for a removing
// command once more with the VACUUM that a plain DELETE does not need.
std::vector<Peer> Sqlite(const std::string& sql, bool vacuum = false) {
  std::vector<Peer> peers = {{"sqlite3", {"sqlite3", "cards.db", sql}, {Input::Database}}};
  if (vacuum) peers.push_back({"+VACUUM", {"sqlite3", "cards.db", sql + " VACUUM;"}, {Input::Database}});
  return peers;
}

// The goals of most commands: at most 1.5 times the limit and faster than sqlite3.
const std::vector<Goal> Usual = {{"limit", 1.5}, {"sqlite3", 1, true}};

// A search in all fields: sqlite3 with the test on each of the eleven
// columns, joined by OR (the texts in small letters, for a search without
// case); ripgrep counting the lines of the cards as CSV that match, without
// case.
std::vector<Peer> AllFieldsPeers(const std::string& test, const std::string& rgPattern) {
  std::string where;
  for (int f = 1; f <= cards::FieldCount; ++f)
    where += std::string(f > 1 ? " OR " : "") + "lower(" + cards::SqlColumn[f] + ") " + test;
  return {{"sqlite3", {"sqlite3", "cards.db", "SELECT min(id) FROM cards WHERE " + where + ";"}, {Input::Database}},
          {"rg", {"rg", "-i", "-c", rgPattern, InputName(Input::CardsCsv)}, {Input::CardsCsv}, "", 1}};
}
const std::vector<Goal> AllFieldsGoals = {{"limit", 1.5}, {"sqlite3", 1, true}, {"rg", 1.5}};

}  // namespace

std::string Job::GoalText() const {
  std::string text;
  for (const Goal& g : goals) {
    if (!text.empty()) text += ", ";
    text += g.strict ? "<" : "<=";
    if (!(g.factor == 1 && g.strict)) text += Factor(g.factor) + "x ";
    text += g.against;
  }
  return text + (text.empty() ? "" : ", ") + "peak < " + Factor(peakMbGoal) + " MB";
}

std::vector<Job> Jobs(uint32_t count, uint16_t today) {
  char middle[11] = {};
  cards::DateText(cards::MiddleStampDay(), middle);
  const std::string middleText(middle, 10);
  const std::string middleDay = std::to_string(cards::MiddleStampDay());
  const uint32_t rangeFrom = count / 4, rangeTo = count / 2;
  const std::string from = std::to_string(rangeFrom), to = std::to_string(rangeTo);
  std::string blankAll = "UPDATE cards SET ";
  for (int f = 1; f <= cards::FieldCount; ++f)
    blankAll += std::string(cards::SqlColumn[f]) + (cards::IsTextField(f) ? " = '', " : " = 0, ");
  blankAll += "flags = 0, stamp = " + std::to_string(today) + ";";
  const std::string sortInto = "CREATE TABLE sorted AS SELECT * FROM cards ORDER BY ";
  const uint8_t defaultOrder[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::vector<Goal> sortGoals = {{"limit", 1.25}, {"sqlite3", 1.0 / 3, true}};
  const std::string deleteFlagged = "DELETE FROM cards WHERE flags & 1;";
  const std::string deleteRange = "DELETE FROM cards WHERE id BETWEEN " + from + " AND " + to + ";";
  const std::string optimize = "DELETE FROM cards WHERE " + BlankTest() + ";";

  // Flag Search: field Subject (under All fields), the key, not
  // case-sensitive, no asking, no clearing, any key to begin. Locate Search:
  // field Subject, the key; in all fields, the key and the pattern.
  const std::vector<std::string> flagSearch =
      Script(5, 1, {"Down", "Down", "Enter", FlagKey, "Enter", "n", "n", "n", "Space"});
  // Count Values of Subject: the list of its values with their counts, most
  // cards first, then Esc; sqlite3 makes the same list.
  const std::string countValues = "SELECT upper(trim(subject)) AS k, count(*) AS c FROM cards WHERE NOT (" +
                                  BlankTest() + ") GROUP BY k ORDER BY c DESC, k;";
  return {
      {.name = "Flag Search",
       .keys = flagSearch,
       .limit = {"flag-search", "2", FlagKey},
       .peers = Sqlite(std::string("UPDATE cards SET flags = 1 WHERE subject LIKE '%") + FlagKey + "%';"),
       .goals = Usual},
      {.name = "Flag Older than",
       .keys = Script(5, 2, {middleText, "Enter"}),
       .limit = {"flag-older", middleText},
       .peers = Sqlite("UPDATE cards SET flags = 1 WHERE stamp <= " + middleDay + ";"),
       .goals = Usual},
      {.name = "Unflag All",
       .keys = Script(5, 5, {"Enter"}),
       .limit = {"unflag-all"},
       .peers = Sqlite("UPDATE cards SET flags = 0;"),
       .goals = Usual},
      {.name = "Toggle Flags",
       .keys = Script(5, 6, {"Enter"}),
       .limit = {"toggle-flags"},
       .peers = Sqlite("UPDATE cards SET flags = (flags | 1) - (flags & 1);"),
       .goals = Usual},
      {.name = "Count Values",
       .keys = Script(9, 2, {"Down", "Enter", "Esc"}),
       .limit = {"count-values", "2"},
       .peers = {{"sqlite3", {"sqlite3", "cards.db", countValues}, {Input::Database}, "values-sql.txt"},
                 {.column = "Flag Search", .keys = flagSearch}},
       .goals = {{"limit", 1.5}, {"sqlite3", 1, true}, {"Flag Search", 1}}},
      {.name = "Locate Search",
       .keys = Script(8, 1, {"Down", "Down", "Enter", MissingKey, "Enter"}),
       .limit = {"locate-search", "2", MissingKey},
       .result = Result::Reported,
       .peers = Sqlite(std::string("SELECT min(id) FROM cards WHERE subject LIKE '%") + MissingKey + "%';"),
       .goals = Usual},
      {.name = "Locate in all fields",
       .inputs = {Input::CardsCsv},
       .keys = Script(8, 1, {"Enter", MissingKey, "Enter"}),
       .limit = {"locate-search", "0", MissingKey},
       .result = Result::Reported,
       .peers = AllFieldsPeers("LIKE '%" + std::string(MissingKey) + "%'", MissingKey),
       .goals = AllFieldsGoals},
      {.name = "Locate a pattern",
       .inputs = {Input::CardsCsv},
       .keys = Script(8, 1, {"Enter", "/" + std::string(MissingPattern) + "/", "Enter"}),
       .limit = {"locate-pattern", MissingPattern},
       .result = Result::Reported,
       .peers = AllFieldsPeers("REGEXP '" + std::string(MissingPattern) + "'", MissingPattern),
       .goals = AllFieldsGoals},
      {.name = "Locate Blank",
       .source = Source::NoBlanks,
       .keys = Script(8, 2, {}),
       .limit = {"locate-blank"},
       .result = Result::Reported,
       .peers = Sqlite("SELECT min(id) FROM cards WHERE " + BlankTest() + ";"),
       .goals = Usual},
      {.name = "Blank All",
       .keys = Script(6, 1, {"Space"}),
       .limit = {"blank-all"},
       .floor = Floor::DurableWrite,
       .peers = Sqlite(blankAll),
       .goals = Usual},
      {.name = "Delete Flagged",
       .keys = Script(7, 3, {"Enter", "Space"}),
       .limit = {"delete-flagged"},
       .floor = Floor::DurableWrite,
       .peers = Sqlite(deleteFlagged, true),
       .goals = Usual},
      {.name = "Delete Range",
       .keys = Script(7, 2, {from, "Enter", to, "Enter", "Enter", "Space"}),
       .limit = {"delete-range", from, to},
       .floor = Floor::DurableWrite,
       .peers = Sqlite(deleteRange, true),
       .goals = Usual},
      {.name = "Optimize",
       .keys = Script(1, 5, {"Enter", "Space"}),
       .limit = {"optimize"},
       .floor = Floor::DurableWrite,
       .peers = Sqlite(optimize, true),
       .goals = Usual},
      {.name = "Sort (default order)",
       .keys = Script(3, 1, {"Down", "Enter", "Space"}),
       .limit = {"sort"},
       .limitThreads = true,
       .floor = Floor::DurableWrite,
       .peers = Sqlite(sortInto + OrderBy(defaultOrder) + ";"),
       .goals = sortGoals,
       .peakMbGoal = 48},
      {.name = "Sort (specification)",
       .inputs = {Input::Specification},
       .keys = Script(3, 1, {InputName(Input::Specification), "Enter", "Space"}),
       .limit = {"sort", InputName(Input::Specification)},
       .limitThreads = true,
       .floor = Floor::DurableWrite,
       .peers = Sqlite(sortInto + OrderBy(ByDate) + ";"),
       .goals = sortGoals,
       .peakMbGoal = 48},
      {.name = "Import",
       .source = Source::Empty,
       .inputs = {Input::ImportCards},
       .keys = Script(1, 3, {InputName(Input::ImportCards), "Enter", "Space"}),
       .limit = {"import", InputName(Input::ImportCards)},
       .cpOf = InputName(Input::ImportCards),
       .floor = Floor::DurableWrite,
       .peers = {{"sqlite3",
                  {"sqlite3", "cards.db", "ATTACH 'full.db' AS source; INSERT INTO cards SELECT * FROM source.cards;"},
                  {Input::Database, Input::ImportDatabase}}},
       .goals = Usual},
      {.name = "Export",
       .keys = Script(1, 4, {"OUT.VQD", "Enter"}),
       .limit = {"export", "OUT.VQD"},
       .floor = Floor::CopyOfOutput,
       .output = "OUT.VQD",
       .result = Result::Exported,
       .peers = Sqlite("ATTACH 'out.db' AS target; CREATE TABLE target.cards AS SELECT * FROM cards;"),
       .goals = Usual},
      {.name = "Print All to a file",
       .keys = Script(4, 1, {}),
       .limit = {"print-all", "printed.txt"},
       .limitThreads = true,
       .floor = Floor::CopyOfOutput,
       .output = "printed.txt",
       .result = Result::Printed,
       .peers = {{"sqlite3", {"sqlite3", "cards.db", PrintSql()}, {Input::Database}, "printed-sql.txt"}},
       .goals = {{"limit", 1.5}, {"sqlite3", 1, true}, {"floor", 2.5}}},
      // From the shell: the cards as CSV, and the CSV file of the collection
      // imported into an empty card file.
      {.name = "CSV export",
       .keys = {"--export-csv", "CARDS.VQD", "-o", "OUT.csv"},
       .limit = {"export-csv", "OUT.csv"},
       .limitThreads = true,
       .floor = Floor::CopyOfOutput,
       .output = "OUT.csv",
       .result = Result::ExportedCsv,
       .peers = {{"sqlite3",
                  {"sqlite3", "-csv", "-header", "cards.db", CsvSelectSql()},
                  {Input::Database},
                  "printed-sql.txt"}},
       .goals = {{"floor", 2}, {"sqlite3", 1, true}}},
      {.name = "CSV import",
       .source = Source::Empty,
       .inputs = {Input::CardsCsv},
       .keys = {"--import-csv", InputName(Input::CardsCsv), "CARDS.VQD"},
       .limit = {"import-csv", InputName(Input::CardsCsv)},
       .cpOf = InputName(Input::CardsCsv),
       .floor = Floor::CopyOfInputAndDurable,
       .peers = {{"sqlite3",
                  {"sqlite3", "cards.db", ".import --csv IN.csv imported"},
                  {Input::Database, Input::CardsCsv}}},
       .goals = {{"floor", 1.5}, {"sqlite3", 1, true}},
       .peakMbGoal = 40},
  };
}

}  // namespace bench
