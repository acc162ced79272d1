// The console table of Google Benchmark, and the time of each benchmark kept so that pairs measured in the
// same run can be printed as ratios afterwards.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tintor {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      seconds_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }

  // Prints the time of `measured` over the time of `floor`.
  void PrintRatio(const char* what, const std::string& measured, const std::string& floor) const {
    const auto m = seconds_.find(measured);
    const auto f = seconds_.find(floor);
    if (m == seconds_.end() || f == seconds_.end() || f->second <= 0) return;
    std::printf("%-58s %6.2f x  (%.1f us / %.1f us)\n", what, m->second / f->second, m->second * 1e6,
                f->second * 1e6);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace tintor
