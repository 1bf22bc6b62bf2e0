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

// A process counts as working on several cores from this many on (its
// processor time over its wall time; one thread alone stays below 1).
inline constexpr double SeveralCores = 1.2;

// One job measured on one card set.
struct Measured {
  const Job* job = nullptr;
  std::vector<std::string> columns;                            // its sides, "kelvane" first
  std::map<std::string, std::vector<ProcessResult>> rounds;    // by side, one result a round
  size_t limitThreads = 1;   // the threads the limit program worked on
  double kelvaneCores = 0;   // the cores Kelvane kept busy in the round that checked the results
  std::string difference;    // which sides' results differ from the limit's ("" none)

  bool Has(const std::string& side) const { return rounds.count(side) && !rounds.at(side).empty(); }
  double Ms(const std::string& side) const;
  // Median of Kelvane's time over the side's, round by round.
  double Ratio(const std::string& side) const;
  double PeakMb() const;  // Kelvane's largest peak resident memory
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
  std::string keys;   // the line of the keys in a real terminal ("" not measured)
  bool keysMet = true;
};

// The goals of the jobs, one line each.
void PrintGoals(const std::vector<const Job*>& jobs);

// One set's table of times, ratios, cores, peak memory and goals missed,
// and where Kelvane's and the limit's time goes.
void PrintSet(const SetReport& set);

}  // namespace bench
