// What the benchmark measured, and the tables it prints of it. Every side of
// a command runs once in each round; a side's time is the median of its
// rounds, and a ratio is the median of the rounds' ratios (Kelvane's time
// over the other side's in the same round), so that what the machine was
// doing at one moment weighs on both sides of a ratio alike.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "bench_jobs.h"
#include "process_timer.h"

namespace bench {

double Median(std::vector<double> v);

// A process worked on several cores when its processor time went past its
// wall time by this much: one thread alone never does.
inline constexpr double SeveralCores = 1.05;

// The side of a limit program working on several threads, measured beside
// the one-thread limit where the program can; which of the two is "limit"
// in the table is decided by the cores Kelvane kept busy.
inline constexpr const char* ThreadedLimit = "limit*";

// One job measured on one card set.
struct Measured {
  const Job* job = nullptr;
  std::vector<std::string> columns;                          // its sides, "kelvane" first
  std::map<std::string, std::vector<ProcessResult>> rounds;  // by side, one result a round
  size_t workers = 1;                                        // the threads of the ThreadedLimit side
  double checkCores = 0;   // the cores Kelvane kept busy in the round that checked the results
  std::string difference;  // which sides' results differ from the limit's ("" none)

  bool Has(const std::string& side) const;
  double Ms(const std::string& side) const;
  // Median of Kelvane's time over the side's, round by round.
  double Ratio(const std::string& side) const;
  double PeakMb() const;  // Kelvane's largest peak resident memory
  // The most cores Kelvane kept busy in any round.
  double MostCores() const;
  bool SeveralCoresUsed() const { return MostCores() >= SeveralCores; }
  // The side a column stands for: "limit" is the threaded limit when Kelvane
  // worked on several cores and there is one.
  std::string SideOf(const std::string& column) const;
  size_t LimitThreads() const { return SideOf("limit") == ThreadedLimit ? workers : 1; }
  // A goal against the limit says something only when the limit worked on
  // as many cores as Kelvane did.
  bool Judged(const Goal& goal) const;
  // The goals not met, in words ("" when all are met).
  std::string Missed() const;
};

struct SetReport {
  std::string name;   // the set's name
  std::string title;  // what the set holds
  std::vector<Measured> rows;
  std::string keys;  // the line of the keys in a real terminal ("" not measured)
  bool keysMet = true;
};

// The goals of the jobs, one line each.
void PrintGoals(const std::vector<const Job*>& jobs);

// One set's table of times, ratios, cores, peak memory and goals missed,
// and where Kelvane's and the limit's time goes.
void PrintSet(const SetReport& set);

}  // namespace bench
