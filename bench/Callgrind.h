// What the whole-program benchmarks use of callgrind: where valgrind and its control
// are, asking a counted program's callgrind to act, and the instructions a dump of its
// counts holds.
#ifndef BENCH_CALLGRIND_H
#define BENCH_CALLGRIND_H

#include <sys/types.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ProgramBench.h"

namespace bench {

const char kValgrind[] = "/usr/bin/valgrind";
const char kCallgrindControl[] = "/usr/bin/callgrind_control";
const char kTotals[] = "totals: ";
const char kSummary[] = "summary: ";

// The "totals:" line of a callgrind dump, else its "summary:" line (older
// versions; with instrumentation switched on late it says 0); -1 without either.
inline double dumpedInstructions(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  double summary = -1;
  while (std::getline(in, line)) {
    if (line.compare(0, strlen(kTotals), kTotals) == 0) return atof(line.c_str() + strlen(kTotals));
    if (line.compare(0, strlen(kSummary), kSummary) == 0)
      summary = atof(line.c_str() + strlen(kSummary));
  }
  return summary;
}

// Whether valgrind and its control are there to count with.
inline bool canCount() {
  return access(kValgrind, X_OK) == 0 && access(kCallgrindControl, X_OK) == 0;
}

// Asks callgrind in process pid, started with env, to do what args say, and waits until
// it has (valgrind and its control meet in their temporary directory). Run as the
// benchmark's program too: a signal ends it with the rest.
inline bool callgrindControl(const ProgramBench& b, pid_t pid, const kttest::Env& env,
                             const std::vector<std::string>& args) {
  std::vector<std::string> all = args;
  all.push_back(std::to_string(pid));
  std::unique_ptr<kttest::ChildProcess> c = b.start(kCallgrindControl, all, env);
  return c->waitForExit(kCountedTimeoutMs) && c->status() == 0;
}

// A count as shown: nan when not counted (-1).
inline double shownCount(double instructions) { return instructions < 0 ? NAN : instructions; }

}  // namespace bench

#endif
