// What the whole-program benchmarks use of callgrind: where valgrind is and the
// instructions a dump of its counts holds.
#ifndef BENCH_CALLGRIND_H
#define BENCH_CALLGRIND_H

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

const char kValgrind[] = "/usr/bin/valgrind";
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

}  // namespace bench

#endif
