// The commands the benchmark times, as data: how Kelvane is led through each
// (a key script for the menus, or the arguments of a command from the shell),
// the limit program's arguments, the physical floor, the other programs that
// do the same job (sqlite3 on the same cards in a table, say), and the goals.
//
// A row for a new command is one more Job. Another program to compare with is
// one more Peer: its column in the table is its name, and its goals name that
// column. What a side reads is a list of Inputs, each put fresh in the run
// directory before the clock starts; ripgrep counting matches in the cards
// as CSV, say, is
//   {"rg", {"rg", "-i", "-c", "harbour", "IN.csv"}, {Input::CardsCsv}}
// and its goal {"rg", 1.5}.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The files a side finds in its run directory, each a fresh copy.
enum class Input {
  CardFile,        // CARDS.VQD: the job's cards (see Source)
  ImportCards,     // FULL.VQD: the set's whole collection
  CardsCsv,        // IN.csv: the set's whole collection as CSV
  Specification,   // BYDATE.QXS: a sort specification, Date first, then Value
  Database,        // cards.db: the job's cards in sqlite3's table "cards"
  ImportDatabase,  // full.db: the set's whole collection in a table "cards"
  Expected,        // RESULT: what the command makes (the limit program's result), for the floor
};

// Which cards of the set a job starts from.
enum class Source { Collection, NoBlanks, Empty };

// Where a command's result is, to compare Kelvane's with the limit's.
enum class Result { CardFile, Printed, Exported, ExportedCsv, Reported };

// The physical floor of a command: the least the machine must do to give
// its result, whatever the program.
enum class Floor {
  None,
  CopyOfOutput,           // cp of the file it writes
  DurableWrite,           // the card file it makes written with the replacing commands' syncs
  CopyOfInputAndDurable,  // cp of the file it reads, and the durable write of the card file it makes
};

struct Peer {
  std::string column;             // its column in the table, named in goals
  std::vector<std::string> argv;  // run in the run directory
  std::vector<Input> inputs;
  std::string output;    // a file in the run directory its standard output goes to ("" none)
  int nothingFound = 0;  // an exit status besides 0 that is no failure (grep's 1: no line matched)
  // Not empty: the side is Kelvane itself in the real terminal, on the job's
  // cards, led by this key script instead of argv: another command of
  // Kelvane's that this one is held to.
  std::vector<std::string> keys;
};

// Kelvane's time is under (or at most, when !strict) factor times the other
// side's; ratios are medians of the rounds' ratios.
struct Goal {
  std::string against;  // "limit", "floor", or a peer's column
  double factor;
  bool strict = false;
};

struct Job {
  std::string name;
  Source source = Source::Collection;
  std::vector<Input> inputs;       // besides CARDS.VQD, for Kelvane, the limit and cp
  std::vector<std::string> keys;   // the key script from the title to the end of the program,
                                   // or (beginning with "--") the arguments of build/kelvane
  std::vector<std::string> limit;  // kelvane_limit's command; CARDS.VQD follows its first word
  bool limitThreads = false;       // the limit program can work on several threads
  std::string cpOf = "CARDS.VQD";  // the file cp copies
  Floor floor = Floor::None;
  std::string output;  // the file it writes, for Result::Printed, Exported, ExportedCsv
  Result result = Result::CardFile;
  std::vector<Peer> peers;
  std::vector<Goal> goals;
  double peakMbGoal = 64;  // Kelvane's peak memory under this

  bool FromShell() const { return !keys.empty() && keys[0].starts_with("--"); }
  // The goals in words: "<=1.25x limit, <1/3 sqlite3, peak < 48 MB".
  std::string GoalText() const;
};

// The name a side finds each input under in its run directory.
const char* InputName(Input input);

// The search keys of the jobs, for the card sets to be made with them in view.
inline constexpr const char* FlagKey = "sun";                // a syllable of the words, in some subjects
inline constexpr const char* MissingKey = "qqzx";            // in no card
inline constexpr const char* MissingPattern = "qq[a-z]+zx";  // a regular expression no card matches

// Every job, for a collection of `count` cards, `today` being the day number
// Blank All stamps its blank cards with.
std::vector<Job> Jobs(uint32_t count, uint16_t today);

// The sort specification of the jobs: Date first, then Value, then the rest.
extern const uint8_t ByDate[11];

}  // namespace bench
