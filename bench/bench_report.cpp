#include "bench_report.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

std::string Fixed(double v, int places) {
  char s[32];
  std::snprintf(s, sizeof s, "%.*f", places, v);
  return s;
}

// The sides of the table in their order: the fixed ones, then every other
// program in the order the rows first name them.
std::vector<std::string> TimeColumns(const std::vector<Measured>& rows) {
  std::vector<std::string> columns = {"kelvane", "headless", "limit", "cp", "floor"};
  for (const Measured& m : rows)
    for (const std::string& c : m.columns)
      if (c != ThreadedLimit && std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
  return columns;
}

}  // namespace

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

std::string Measured::SideOf(const std::string& column) const {
  const auto measured = [&](const std::string& side) { return rounds.count(side) && !rounds.at(side).empty(); };
  if (column == "limit" && SeveralCoresUsed() && measured(ThreadedLimit)) return ThreadedLimit;
  return column;
}

bool Measured::Has(const std::string& column) const {
  const std::string side = SideOf(column);
  return rounds.count(side) && !rounds.at(side).empty();
}

double Measured::MostCores() const {
  double most = checkCores;
  if (rounds.count("kelvane"))
    for (const ProcessResult& r : rounds.at("kelvane")) most = std::max(most, r.Cores());
  return most;
}

double Measured::Ms(const std::string& column) const {
  if (!Has(column)) return 0;
  std::vector<double> ms;
  for (const ProcessResult& r : rounds.at(SideOf(column))) ms.push_back(r.ms);
  return Median(ms);
}

double Measured::Ratio(const std::string& column) const {
  if (!Has(column) || !Has("kelvane")) return 0;
  const auto& k = rounds.at("kelvane");
  const auto& o = rounds.at(SideOf(column));
  std::vector<double> ratios;
  for (size_t r = 0; r < std::min(k.size(), o.size()); ++r)
    if (o[r].ms > 0) ratios.push_back(k[r].ms / o[r].ms);
  return Median(ratios);
}

double Measured::PeakMb() const {
  double peak = 0;
  if (Has("kelvane"))
    for (const ProcessResult& r : rounds.at("kelvane")) peak = std::max(peak, r.peakMb);
  return peak;
}

bool Measured::Judged(const Goal& goal) const {
  if (!Has(goal.against)) return false;
  return goal.against != "limit" || !SeveralCoresUsed() || LimitThreads() > 1;
}

std::string Measured::Missed() const {
  std::string missed;
  const auto add = [&](const std::string& what) { missed += (missed.empty() ? "" : "; ") + what; };
  for (const Goal& g : job->goals) {
    if (!Judged(g)) continue;
    const double r = Ratio(g.against);
    // As many places as it takes to tell the ratio from the goal.
    const int places = Fixed(r, 2) == Fixed(g.factor, 2) ? 3 : 2;
    if (g.strict ? r >= g.factor : r > g.factor)
      add(Fixed(r, places) + "x " + g.against + " (goal " + (g.strict ? "<" : "<=") + Fixed(g.factor, 2) + "x)");
  }
  if (PeakMb() >= job->peakMbGoal) add("peak " + Fixed(PeakMb(), 1) + " MB (goal < " + Fixed(job->peakMbGoal, 0) + ")");
  return missed;
}

void PrintGoals(const std::vector<const Job*>& jobs) {
  std::printf("Goals, on every set (ratios of Kelvane's time, in the real terminal, to the other side's):\n");
  for (const Job* job : jobs) std::printf("  %-21s %s\n", job->name.c_str(), job->GoalText().c_str());
  std::printf("  A goal against the limit is judged only when the limit works on as many cores as Kelvane.\n");
}

void PrintSet(const SetReport& set) {
  const std::vector<std::string> times = TimeColumns(set.rows);
  std::vector<std::string> ratios = {"limit", "floor"};
  for (size_t i = 5; i < times.size(); ++i) ratios.push_back(times[i]);

  std::printf("\n%s\n%-21s", set.title.c_str(), "command");
  for (const auto& c : times) std::printf(" %8s", c.c_str());
  std::printf(" |");
  for (const auto& c : ratios) std::printf(" %8s", ("/" + c).c_str());
  std::printf(" | cores thr peak MB  goals\n");
  for (const Measured& m : set.rows) {
    std::printf("%-21s", m.job->name.c_str());
    for (const auto& c : times) std::printf(" %8s", m.Has(c) ? Fixed(m.Ms(c), 1).c_str() : "-");
    std::printf(" |");
    for (const auto& c : ratios) std::printf(" %8s", m.Has(c) ? Fixed(m.Ratio(c), 2).c_str() : "-");
    const std::string missed = m.Missed();
    std::string verdict = missed.empty() ? "met" : "NOT MET: " + missed;
    for (const Goal& g : m.job->goals)
      if (m.Has(g.against) && !m.Judged(g)) verdict += " (" + g.against + " on one core: not judged)";
    if (!m.difference.empty()) verdict += "  RESULTS DIFFER: " + m.difference;
    std::printf(" | %5s %3zu %7s  %s\n", Fixed(m.MostCores(), 1).c_str(), m.LimitThreads(),
                Fixed(m.PeakMb(), 1).c_str(), verdict.c_str());
  }

  // Processor time in the program, in the kernel, and the rest (waiting,
  // mostly for the disk).
  std::printf("Where the time goes (ms, medians): user / system / waiting\n%-21s %22s %22s %22s\n", "command",
              "kelvane", "headless", "limit");
  for (const Measured& m : set.rows) {
    std::printf("%-21s", m.job->name.c_str());
    for (const char* side : {"kelvane", "headless", "limit"}) {
      if (!m.Has(side)) {
        std::printf(" %22s", "-");
        continue;
      }
      std::vector<double> user, system;
      for (const ProcessResult& r : m.rounds.at(m.SideOf(side))) {
        user.push_back(r.userMs);
        system.push_back(r.systemMs);
      }
      const double u = Median(user), s = Median(system);
      const std::string cell = Fixed(u, 1) + " / " + Fixed(s, 1) + " / " + Fixed(std::max(0.0, m.Ms(side) - u - s), 1);
      std::printf(" %22s", cell.c_str());
    }
    std::printf("\n");
  }
  if (!set.keys.empty()) std::printf("%s\n", set.keys.c_str());
}

}  // namespace bench
