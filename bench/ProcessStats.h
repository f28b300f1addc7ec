// What the whole-program benchmarks read of a process they started: fields of
// /proc/<pid>/status (the tests' reader), time on a CPU; and the medians, ratios
// and lists of what they measured.
#ifndef BENCH_PROCESSSTATS_H
#define BENCH_PROCESSSTATS_H

#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "testing/platform/ProcessStatus.h"

namespace bench {

using kttest::statusKb;

// The time the process has spent on a CPU (its threads included), from the
// scheduler's statistics; -1 when unknown.
inline double cpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = -1;
  stat >> ns;
  return stat ? ns / 1e6 : -1;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// a / b, nan when either was not measured.
inline double ratio(double a, double b) { return b > 0 && a >= 0 ? a / b : NAN; }

// The figures with one decimal, joined by spaces.
inline std::string joined(const std::vector<double>& v) {
  std::string s;
  char one[32];
  for (double x : v) {
    snprintf(one, sizeof one, "%s%.1f", s.empty() ? "" : " ", x);
    s += one;
  }
  return s;
}

}  // namespace bench

#endif
