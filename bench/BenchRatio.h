// Runs the registered benchmarks and then prints, for each pair of a benchmark
// and its anchor, the ratio of their times at every argument both ran with.
#ifndef BENCH_BENCHRATIO_H
#define BENCH_BENCHRATIO_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Keeps the console output and remembers the time per iteration of every run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

struct Pair {
  const char* measured;
  const char* anchor;
};

// "BM_X/100" -> ("BM_X", "/100").
inline std::pair<std::string, std::string> splitName(const std::string& name) {
  size_t slash = name.find('/');
  if (slash == std::string::npos) return {name, ""};
  return {name.substr(0, slash), name.substr(slash)};
}

inline int runWithRatios(int argc, char** argv, const std::vector<Pair>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-48s %12s\n", "measured / anchor", "time ratio");
  for (const Pair& p : pairs) {
    for (const auto& t : reporter.times) {
      std::pair<std::string, std::string> parts = splitName(t.first);
      if (parts.first != p.measured) continue;
      auto anchor = reporter.times.find(p.anchor + parts.second);
      if (anchor == reporter.times.end() || anchor->second <= 0) continue;
      std::string label = t.first + " / " + p.anchor + parts.second;
      std::printf("%-48s %12.2f\n", label.c_str(), t.second / anchor->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

#endif
