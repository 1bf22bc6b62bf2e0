// The bulk card commands timed as a user meets them, on collections of
// 65,535 cards in three shapes (random words, rolls of film, cards sharing
// their leading fields: card_generator.h). Every side is a whole process
// started by this program and timed from the fork to its exit on the same
// clock, start-up, the opening and closing of the card file and the syncs
// the command does included:
//   kelvane   build/kelvane in a pseudo-terminal of 80 x 25, typed its key
//             script as a user types it (a command from the shell: build/kelvane
//             itself, with its arguments);
//   headless  kelvane_scripted, the same program over the headless console;
//   limit     kelvane_limit, the least a program must do for the command;
//   cp        cp of the file the command reads;
//   floor     the least the machine must do for the command's result (cp of
//             the file it writes, the durable write of the card file it makes);
//   peers     other programs doing the same job (sqlite3 on the same cards).
// Each command is measured on each set in rounds: a round first, untimed,
// that checks Kelvane's result against the limit's byte for byte, then
// --runs rounds in which every side runs once, the sides taking turns to go
// first. Where the limit program can work on several threads it is measured
// on one and on as many as Kelvane's workers, and a command that Kelvane ran
// on several cores is set against the second. Every run starts from fresh
// copies of its files, made and put on disk outside the clock. See
// bench_report.h for how the figures are taken from the rounds.
//
//   kelvane_bench [--cards N] [--runs R] [--dir DIRECTORY] [--sets words,rolls,shared]
//                 [--only TEXT] [--no-keys] [--check]
//   kelvane_bench --make-cards DIRECTORY [--cards N] [--sets ...]
//   kelvane_bench --prepare COMMAND [--set SET] [--cards N] DIRECTORY
//   kelvane_bench --show-commands
//
// --only runs just the commands whose name contains TEXT; --no-keys leaves out
// the keys in a real terminal; --check runs only the round that checks the
// results (no sqlite3, no timing); --make-cards writes the card sets (card
// files, CSV, sqlite3 databases) and stops; --prepare makes DIRECTORY/run as
// the command's Kelvane side finds it and prints the headless side's command
// line, to run under a profiler; --show-commands prints each command's key
// script and limit arguments. Exits 0 when every goal is met, 3 when one is
// not, 1 when something could not be measured or a result differs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_jobs.h"
#include "bench_report.h"
#include "card_format.h"
#include "card_generator.h"
#include "keys_in_terminal.h"
#include "process_timer.h"
#include "terminal_process.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

// The directory a measuring run made for its files, removed however it ends.
std::string madeDirectory;

[[noreturn]] void Stop() {
  std::error_code ec;
  if (!madeDirectory.empty()) std::filesystem::remove_all(madeDirectory, ec);
  std::exit(1);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "kelvane_bench: %s\n", what.c_str());
  Stop();
}

// ---- files -------------------------------------------------------------------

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

std::string Quote(const std::string& s) {
  if (!s.empty() && s.find_first_of(" '\"$\\/()*;&|<>#~`!?[]{}") == std::string::npos) return s;
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Thousands(uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string s;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
    s += digits[i];
  }
  return s;
}

uint16_t Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return cards::DayOf(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

// ---- the card sets -------------------------------------------------------------

struct Bench {
  fs::path work;  // the card sets, one directory each, and what they share
  fs::path run;   // the directory every process runs in
  std::string scripted, limit, kelvane;
  bool haveSqlite = false;
  size_t workers = 1;  // the threads of a limit measured against a command on several cores
  int runs = 5;
  double timeoutMs = 120000;  // for a run of Kelvane in a terminal
};

// A set's directory: collection.VQD and noblanks.VQD (the same cards without
// blank ones), collection.csv, and their sqlite3 databases (*.db).
fs::path SetDirectory(const Bench& b, cards::Shape shape) { return b.work / cards::ShapeName(shape); }

const char* SourceName(Source s) {
  switch (s) {
    case Source::Collection: return "collection";
    case Source::NoBlanks: return "noblanks";
    default: return "empty";
  }
}

constexpr const char* EmptyTable =
    "CREATE TABLE cards (id INTEGER PRIMARY KEY, title TEXT, subject TEXT, description TEXT, desc2 TEXT, "
    "catneg TEXT, value REAL, subtopic TEXT, date INTEGER, equipment TEXT, filmproc TEXT, printing TEXT, "
    "flags INTEGER, stamp INTEGER);\n";

void LoadDatabase(const fs::path& sql, const fs::path& db) {
  std::error_code ec;
  fs::remove(db, ec);
  const std::string load = "sqlite3 " + Quote(db.string()) + " < " + Quote(sql.string()) + " >/dev/null";
  if (std::system(load.c_str()) != 0) Fail("sqlite3 could not load the cards of " + sql.string());
  fs::remove(sql, ec);
}

// What every set shares: the empty card file and its table, the sort specification.
void MakeShared(const Bench& b) {
  std::ofstream(b.work / "empty.VQD", std::ios::binary);
  std::ofstream(b.work / InputName(Input::Specification), std::ios::binary)
      .write(reinterpret_cast<const char*>(ByDate), sizeof ByDate);
  if (!b.haveSqlite) return;
  std::ofstream(b.work / "empty.sql") << EmptyTable;
  LoadDatabase(b.work / "empty.sql", b.work / "empty.db");
}

void MakeSet(const Bench& b, cards::Shape shape, uint32_t count) {
  const fs::path dir = SetDirectory(b, shape);
  fs::create_directories(dir);
  cards::CollectionOptions options;
  options.count = count;
  options.shape = shape;
  for (const char* name : {"collection", "noblanks"}) {
    const fs::path sql = b.haveSqlite ? dir / (std::string(name) + ".sql") : fs::path();
    if (!cards::WriteCollection(options, (dir / (std::string(name) + ".VQD")).string(), sql.string()))
      Fail("cannot write the cards in " + dir.string());
    if (b.haveSqlite) LoadDatabase(sql, dir / (std::string(name) + ".db"));
    options.blankPercent = 0;
  }
  const std::string csv = Quote(b.limit) + " export-csv " + Quote((dir / "collection.VQD").string()) + " " +
                          Quote((dir / "collection.csv").string());
  if (std::system(csv.c_str()) != 0) Fail("cannot write the cards of " + dir.string() + " as CSV");
}

// Where a side's input comes from, for a job on a set.
fs::path InputSource(const Bench& b, cards::Shape shape, const Job& job, Input input) {
  const fs::path dir = SetDirectory(b, shape);
  const fs::path base = job.source == Source::Empty ? b.work : dir;
  switch (input) {
    case Input::CardFile: return base / (std::string(SourceName(job.source)) + ".VQD");
    case Input::Database: return base / (std::string(SourceName(job.source)) + ".db");
    case Input::ImportCards: return dir / "collection.VQD";
    case Input::ImportDatabase: return dir / "collection.db";
    case Input::CardsCsv: return dir / "collection.csv";
    case Input::Specification: return b.work / InputName(input);
    case Input::Expected: return dir / "expected";
  }
  return {};
}

// The run directory emptied, whatever an earlier run left in it, and the
// inputs put in it.
void Prepare(const Bench& b, cards::Shape shape, const Job& job, const std::vector<Input>& inputs) {
  std::error_code ec;
  fs::remove_all(b.run, ec);
  fs::create_directories(b.run);
  for (const Input input : inputs) FreshCopy(InputSource(b, shape, job, input), b.run / InputName(input));
  SyncDisk(b.run);
}

// ---- the sides ---------------------------------------------------------------------

std::vector<Input> KelvaneInputs(const Job& job) {
  std::vector<Input> inputs = {Input::CardFile};
  inputs.insert(inputs.end(), job.inputs.begin(), job.inputs.end());
  return inputs;
}

ProcessRun InRun(const Bench& b, std::vector<std::string> argv) {
  ProcessRun p;
  p.argv = std::move(argv);
  p.directory = b.run.string();
  p.stdoutPath = (b.work / "stdout.txt").string();
  p.stderrPath = (b.work / "stderr.txt").string();
  return p;
}

// The headless side's command line in the run directory.
std::vector<std::string> HeadlessCommand(const Bench& b, const Job& job) {
  std::vector<std::string> argv = {b.scripted, "--report", InputName(Input::CardFile)};
  argv.insert(argv.end(), job.keys.begin(), job.keys.end());
  return argv;
}

std::vector<std::string> LimitCommand(const Bench& b, const Job& job, size_t threads) {
  std::vector<std::string> argv = {b.limit};
  if (threads > 1) argv.insert(argv.end(), {"--threads", std::to_string(threads)});
  argv.push_back(job.limit[0]);
  argv.push_back(InputName(Input::CardFile));
  argv.insert(argv.end(), job.limit.begin() + 1, job.limit.end());
  return argv;
}

void CheckRan(const Job& job, const std::string& side, const ProcessResult& r, const ProcessRun& p) {
  if (r.ok) return;
  std::fprintf(stderr, "kelvane_bench: %s: the %s side (%s) %s:\n%s\n", job.name.c_str(), side.c_str(),
               p.argv[0].c_str(),
               r.problem.empty() ? ("exited with status " + std::to_string(r.status)).c_str() : r.problem.c_str(),
               FileBytes(p.stderrPath).c_str());
  Stop();
}

// Kelvane itself: in a pseudo-terminal, or from the shell.
ProcessResult RunKelvane(const Bench& b, cards::Shape shape, const Job& job) {
  Prepare(b, shape, job, KelvaneInputs(job));
  if (job.FromShell()) {
    std::vector<std::string> argv = {b.kelvane};
    argv.insert(argv.end(), job.keys.begin(), job.keys.end());
    const ProcessRun p = InRun(b, argv);
    const ProcessResult r = RunTimed(p);
    CheckRan(job, "kelvane", r, p);
    return r;
  }
  TerminalRun t;
  t.process = InRun(b, {b.kelvane, InputName(Input::CardFile)});
  t.process.env = {"KELVANE_PRINTER=printed.txt", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  t.process.unset = {"NO_COLOR", "ESCDELAY", "TMUX"};
  t.keys = job.keys;
  t.screenPath = (b.work / "screen.txt").string();
  t.timeoutMs = b.timeoutMs;
  const ProcessResult r = RunInTerminal(t);
  CheckRan(job, "kelvane", r, t.process);
  return r;
}

ProcessResult RunPlain(const Bench& b, cards::Shape shape, const Job& job, const std::string& side,
                       const std::vector<Input>& inputs, const std::vector<std::string>& argv,
                       const std::string& output = "", int nothingFound = 0) {
  Prepare(b, shape, job, inputs);
  ProcessRun p = InRun(b, argv);
  p.env = {"KELVANE_PRINTER=printed.txt"};
  if (!output.empty()) p.stdoutPath = (b.run / output).string();
  ProcessResult r = RunTimed(p);
  if (nothingFound != 0 && r.status == nothingFound && r.problem.empty()) r.ok = true;
  CheckRan(job, side, r, p);
  return r;
}

// The floor: each of its steps timed on its own, their times added.
ProcessResult RunFloor(const Bench& b, cards::Shape shape, const Job& job) {
  ProcessResult sum;
  sum.ok = true;
  const auto step = [&](const std::vector<Input>& inputs, const std::vector<std::string>& argv) {
    const ProcessResult r = RunPlain(b, shape, job, "floor", inputs, argv);
    sum.ms += r.ms;
    sum.userMs += r.userMs;
    sum.systemMs += r.systemMs;
    sum.peakMb = std::max(sum.peakMb, r.peakMb);
  };
  const auto copyOf = [](Input input) { return std::vector<std::string>{"cp", InputName(input), "COPY"}; };
  const std::vector<std::string> durable = {b.limit, "durable-write", InputName(Input::CardFile),
                                            InputName(Input::Expected)};
  switch (job.floor) {
    case Floor::CopyOfOutput: step({Input::Expected}, copyOf(Input::Expected)); break;
    case Floor::DurableWrite: step({Input::CardFile, Input::Expected}, durable); break;
    case Floor::CopyOfInputAndDurable:
      step(job.inputs, copyOf(job.inputs.at(0)));
      step({Input::CardFile, Input::Expected}, durable);
      break;
    case Floor::None: break;
  }
  return sum;
}

// The result of the side that ran last, to compare.
std::string ResultOf(const Bench& b, const Job& job) {
  switch (job.result) {
    case Result::CardFile: return FileDigest(b.run / InputName(Input::CardFile));
    case Result::Reported: {
      const std::string out = FileBytes(b.work / "stdout.txt");
      return out.substr(0, out.find('\n'));
    }
    default: return FileDigest(b.run / job.output);
  }
}

// The round that checks: Kelvane's result (and the headless runner's, and the
// threaded limit's) against the limit's, which is kept for the floor.
void CheckRound(const Bench& b, cards::Shape shape, Measured& m) {
  const Job& job = *m.job;
  const ProcessResult k = RunKelvane(b, shape, job);
  // A result reported on standard output is only the headless runner's.
  const std::string kelvane = job.result == Result::Reported ? "" : ResultOf(b, job);
  m.checkCores = k.Cores();
  m.workers = b.workers;
  std::string threaded;
  if (job.limitThreads) {
    RunPlain(b, shape, job, ThreadedLimit, KelvaneInputs(job), LimitCommand(b, job, b.workers));
    threaded = ResultOf(b, job);
  }
  RunPlain(b, shape, job, "limit", KelvaneInputs(job), LimitCommand(b, job, 1));
  const std::string limit = ResultOf(b, job);
  if (job.limitThreads && threaded != limit) m.difference = "the limit on several threads";
  const fs::path made = b.run / (job.result == Result::CardFile ? InputName(Input::CardFile) : job.output);
  if (job.floor != Floor::None) FreshCopy(made, InputSource(b, shape, job, Input::Expected));
  if (!kelvane.empty() && kelvane != limit) m.difference += std::string(m.difference.empty() ? "" : ", ") + "kelvane";
  if (!job.FromShell()) {
    RunPlain(b, shape, job, "headless", KelvaneInputs(job), HeadlessCommand(b, job));
    if (ResultOf(b, job) != limit) m.difference += std::string(m.difference.empty() ? "" : ", ") + "headless";
  }
}

void MeasureJob(const Bench& b, cards::Shape shape, Measured& m, bool checkOnly) {
  const Job& job = *m.job;
  CheckRound(b, shape, m);
  if (checkOnly) return;
  struct Side {
    std::string column;
    std::function<ProcessResult()> run;
  };
  std::vector<Side> sides = {{"kelvane", [&] { return RunKelvane(b, shape, job); }}};
  if (!job.FromShell())
    sides.push_back(
        {"headless", [&] { return RunPlain(b, shape, job, "headless", KelvaneInputs(job), HeadlessCommand(b, job)); }});
  sides.push_back(
      {"limit", [&] { return RunPlain(b, shape, job, "limit", KelvaneInputs(job), LimitCommand(b, job, 1)); }});
  if (job.limitThreads)
    sides.push_back(
        {ThreadedLimit,
         [&] { return RunPlain(b, shape, job, ThreadedLimit, KelvaneInputs(job), LimitCommand(b, job, b.workers)); }});
  sides.push_back({"cp", [&] { return RunPlain(b, shape, job, "cp", KelvaneInputs(job), {"cp", job.cpOf, "COPY"}); }});
  if (job.floor != Floor::None) sides.push_back({"floor", [&] { return RunFloor(b, shape, job); }});
  for (const Peer& peer : job.peers) {
    if (!peer.keys.empty()) {
      sides.push_back({peer.column, [&] {
                         Job other = job;
                         other.keys = peer.keys;
                         return RunKelvane(b, shape, other);
                       }});
    } else if (b.haveSqlite) {
      sides.push_back({peer.column, [&] {
                         return RunPlain(b, shape, job, peer.column, peer.inputs, peer.argv, peer.output,
                                         peer.nothingFound);
                       }});
    }
  }
  for (const Side& s : sides) m.columns.push_back(s.column);
  for (int r = 0; r < b.runs; ++r) {
    for (size_t k = 0; k < sides.size(); ++k) {
      const Side& side = sides[(k + static_cast<size_t>(r)) % sides.size()];
      m.rounds[side.column].push_back(side.run());
    }
  }
}

// The thousand PgUp keys in a real terminal, on the set's cards.
void MeasureKeys(const Bench& b, cards::Shape shape, const Job& anyJob, SetReport& report) {
  Prepare(b, shape, anyJob, {Input::CardFile});
  const KeysInTerminal k = MeasureKeysInTerminal(b.kelvane, (b.run / "CARDS.VQD").string(), b.work.string(), b.runs);
  if (!k.problem.empty()) {
    report.keys = "1000 PgUp to card 1000: not measured: " + k.problem;
    return;
  }
  const double km = Median(k.kelvaneMs), cm = Median(k.catMs);
  report.keysMet = km <= 3 * cm;
  char line[200];
  std::snprintf(line, sizeof line,
                "1000 PgUp to card 1000: kelvane %.1f ms, echo into cat %.1f ms: %.2fx (goal <= 3x)%s", km, cm, km / cm,
                report.keysMet ? "" : "  NOT MET");
  report.keys = line;
}

struct Options {
  uint32_t count = 65535;
  int runs = 5;
  fs::path dir;
  std::vector<cards::Shape> shapes = {cards::Shape::Words, cards::Shape::Rolls, cards::Shape::Shared};
  std::string only;
  bool keys = true, check = false, showCommands = false;
  fs::path makeCards;
  std::string prepare;  // the command to prepare for a profiler
  fs::path prepareDir;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: kelvane_bench [--cards N] [--runs R] [--dir DIRECTORY] [--sets words,rolls,shared]\n"
               "                     [--only TEXT] [--no-keys] [--check]\n"
               "       kelvane_bench --make-cards DIRECTORY [--cards N] [--sets ...]\n"
               "       kelvane_bench --prepare COMMAND [--set SET] [--cards N] DIRECTORY\n"
               "       kelvane_bench --show-commands\n");
  std::exit(2);
}

std::vector<cards::Shape> ShapesNamed(const std::string& list) {
  std::vector<cards::Shape> shapes;
  std::stringstream in(list);
  for (std::string name; std::getline(in, name, ',');) {
    cards::Shape s;
    if (!cards::ShapeNamed(name, s)) Fail("no card set is called " + name + " (words, rolls, shared)");
    shapes.push_back(s);
  }
  return shapes;
}

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--cards" && more)
      o.count = static_cast<uint32_t>(std::clamp(std::atol(argv[++i]), 2000L, 65535L));
    else if (a == "--runs" && more)
      o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dir" && more)
      o.dir = argv[++i];
    else if ((a == "--sets" || a == "--set") && more)
      o.shapes = ShapesNamed(argv[++i]);
    else if (a == "--only" && more)
      o.only = argv[++i];
    else if (a == "--no-keys")
      o.keys = false;
    else if (a == "--check")
      o.check = true;
    else if (a == "--make-cards" && more)
      o.makeCards = argv[++i];
    else if (a == "--prepare" && more)
      o.prepare = argv[++i];
    else if (a == "--show-commands")
      o.showCommands = true;
    else if (!o.prepare.empty() && o.prepareDir.empty() && !a.starts_with("--"))
      o.prepareDir = a;
    else
      Usage();
  }
  if (!o.prepare.empty() && (o.prepareDir.empty() || o.shapes.size() != 1)) Usage();
  return o;
}

void ShowCommands(const std::vector<Job>& jobs) {
  for (const Job& job : jobs) {
    std::printf("%s\n  %s", job.name.c_str(), job.FromShell() ? "kelvane" : "kelvane_scripted CARDS.VQD");
    for (const auto& k : job.keys) std::printf(" %s", Quote(k).c_str());
    std::printf("\n  kelvane_limit %s CARDS.VQD", job.limit[0].c_str());
    for (size_t i = 1; i < job.limit.size(); ++i) std::printf(" %s", Quote(job.limit[i]).c_str());
    std::printf("\n");
  }
}

// The programs beside this one.
void FindPrograms(Bench& b) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) Fail("cannot find its own directory");
  self[n] = 0;
  const std::string here = Dirname(self);
  b.scripted = here + "/kelvane_scripted";
  b.limit = here + "/kelvane_limit";
  b.kelvane = Dirname(here) + "/kelvane";
}

// --prepare: the set's files in DIRECTORY/cards (made once), the run
// directory as the command's Kelvane side finds it, and the headless side's
// command line (or the shell command's) on standard output.
int PrepareForProfiler(Bench& b, const Options& o, const std::vector<Job>& jobs) {
  const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.name == o.prepare; });
  if (job == jobs.end()) Fail("no command is called " + o.prepare);
  fs::create_directories(o.prepareDir);
  b.work = fs::absolute(o.prepareDir) / "cards";
  b.run = fs::absolute(o.prepareDir) / "run";
  b.haveSqlite = false;
  const cards::Shape shape = o.shapes[0];
  if (!fs::exists(SetDirectory(b, shape) / "collection.csv")) {
    fs::create_directories(b.work);
    MakeShared(b);
    MakeSet(b, shape, o.count);
  }
  Prepare(b, shape, *job, KelvaneInputs(*job));
  std::vector<std::string> argv = job->FromShell() ? std::vector<std::string>{b.kelvane} : HeadlessCommand(b, *job);
  if (job->FromShell()) argv.insert(argv.end(), job->keys.begin(), job->keys.end());
  for (size_t i = 0; i < argv.size(); ++i) std::printf("%s%s", i ? " " : "", Quote(argv[i]).c_str());
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = ReadOptions(argc, argv);
  const std::vector<Job> jobs = Jobs(o.count, Today());
  if (o.showCommands) {
    ShowCommands(jobs);
    return 0;
  }
  Bench b;
  FindPrograms(b);
  b.runs = o.runs;
  if (o.check) b.timeoutMs = 20000;
  b.workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  if (!o.prepare.empty()) return PrepareForProfiler(b, o, jobs);
  b.haveSqlite = !o.check && std::system("sqlite3 -version >/dev/null 2>&1") == 0;
  if (!o.makeCards.empty()) {
    b.work = o.makeCards;
    fs::create_directories(b.work);
    MakeShared(b);
    for (const cards::Shape shape : o.shapes) MakeSet(b, shape, o.count);
    return 0;
  }

  std::string pattern = (fs::absolute(o.dir.empty() ? fs::current_path() : o.dir) / "kelvane-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("cannot make its directory in " + o.dir.string());
  b.work = pattern;
  madeDirectory = pattern;
  b.run = b.work / "run";
  std::printf("Making the card sets (%s cards each) in %s ...\n", Thousands(o.count).c_str(), b.work.c_str());
  std::fflush(stdout);
  MakeShared(b);
  for (const cards::Shape shape : o.shapes) MakeSet(b, shape, o.count);

  std::vector<const Job*> chosen;
  for (const Job& job : jobs)
    if (o.only.empty() || job.name.find(o.only) != std::string::npos) chosen.push_back(&job);
  const std::string keysName = "Keys as they come";
  const bool keys = o.keys && !o.check && (o.only.empty() || keysName.find(o.only) != std::string::npos);

  std::vector<SetReport> reports;
  for (const cards::Shape shape : o.shapes) {
    SetReport report;
    report.name = cards::ShapeName(shape);
    const double mb = static_cast<double>(fs::file_size(SetDirectory(b, shape) / "collection.VQD")) / 1e6;
    char title[200];
    std::snprintf(title, sizeof title, "Set %s: %s (%s cards, %.1f MB); times in ms", cards::ShapeName(shape),
                  cards::ShapeDescription(shape), Thousands(o.count).c_str(), mb);
    report.title = title;
    for (const Job* job : chosen) {
      std::printf("%s on %s ...\n", job->name.c_str(), cards::ShapeName(shape));
      std::fflush(stdout);
      Measured m;
      m.job = job;
      MeasureJob(b, shape, m, o.check);
      report.rows.push_back(std::move(m));
    }
    if (keys) MeasureKeys(b, shape, jobs.front(), report);
    reports.push_back(std::move(report));
  }

  bool allMet = true, allSame = true;
  std::vector<std::string> notMet, differ;
  for (const SetReport& r : reports) {
    for (const Measured& m : r.rows) {
      if (!m.difference.empty()) differ.push_back(m.job->name + " on " + r.name + " (" + m.difference + ")");
      if (!o.check && !m.Missed().empty()) notMet.push_back(m.job->name + " on " + r.name + ": " + m.Missed());
    }
    if (!r.keysMet) notMet.push_back("the keys in a real terminal on " + r.name);
  }
  allMet = notMet.empty();
  allSame = differ.empty();
  if (!o.check) {
    std::printf("\n");
    PrintGoals(chosen);
    for (const SetReport& r : reports) PrintSet(r);
    std::printf("\nMedians of %d rounds of whole processes; ratios are medians of the rounds' ratios.\n", o.runs);
    if (!b.haveSqlite) std::printf("sqlite3 was not found: its columns are empty.\n");
    if (allMet) std::printf("Every goal was met.\n");
  }
  for (const std::string& line : notMet) std::printf("NOT MET: %s\n", line.c_str());
  for (const std::string& line : differ) std::printf("RESULTS DIFFER from the limit's: %s\n", line.c_str());
  if (o.check && allSame) std::printf("Every result is the limit's.\n");
  std::error_code ec;
  fs::remove_all(b.work, ec);
  if (!allSame) return 1;
  return allMet ? 0 : 3;
}
