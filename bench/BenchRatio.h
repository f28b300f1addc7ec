// Runs the registered benchmarks and then prints, for each pair of a benchmark
// and its anchor, the ratio of their median times (over the repetitions) at
// every argument both ran with.
#ifndef BENCH_BENCHRATIO_H
#define BENCH_BENCHRATIO_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Keeps the console output and remembers the median time per iteration of
// every benchmark: Google Benchmark's own median when it computed one (with
// repetitions), else the median of the runs it reported.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Iteration)
        samples_[name].push_back(r.GetAdjustedRealTime());
      else if (r.aggregate_name == "median" && r.aggregate_unit == benchmark::kTime)
        medians_[name] = r.GetAdjustedRealTime();
    }
  }

  std::map<std::string, double> times() const {
    std::map<std::string, double> out = medians_;
    for (const auto& s : samples_)
      if (!out.count(s.first)) out[s.first] = median(s.second);
    return out;
  }

private:
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  std::map<std::string, std::vector<double>> samples_;
  std::map<std::string, double> medians_;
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
  std::map<std::string, double> times = reporter.times();
  std::printf("\n%-48s %12s\n", "measured / anchor", "median time ratio");
  for (const Pair& p : pairs) {
    for (const auto& t : times) {
      std::pair<std::string, std::string> parts = splitName(t.first);
      if (parts.first != p.measured) continue;
      auto anchor = times.find(p.anchor + parts.second);
      if (anchor == times.end() || anchor->second <= 0) continue;
      std::string label = t.first + " / " + p.anchor + parts.second;
      std::printf("%-48s %12.2f\n", label.c_str(), t.second / anchor->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

#endif
