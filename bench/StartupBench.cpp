// Start-up of the application against two plain AppKit programs that link none
// of our modules: its main window written by hand (HandWindow.mm: the same
// controls, texts, size and menu bar) and one empty window (BareApp.mm), the
// cost any GNUstep program that shows a window pays. For each program:
//   instructions  from exec to the map request of its window, counted by
//                 callgrind (MapStop.c, preloaded, dumps the counts at the first
//                 XMapWindow of a window of at least 300 x 300 pixels): the same
//                 on a busy machine as on an idle one;
//   wall, CPU     the time from starting the process to its window being mapped
//                 on the X display, and its time on a CPU until then;
//   peak RSS      the peak resident memory at that moment;
// for three kinds of start:
//   warm   GNUstep's notification daemon (gdnc) is running already;
//   cold   no daemon runs (the program starts it and waits for it), and the
//          page cache is dropped before each run where the benchmark may;
//   first  no daemon and an empty GNUstep user directory (defaults, font and
//          services caches), as on a user's very first start.
// The programs run in turns within each kind; medians and the ratios of the
// application to each anchor are printed at the end.
//
//   startup_bench [runs [application]]     needs DISPLAY (e.g. under xvfb-run -a)
// application: another build of the program to measure (an older one, say)
// against the same anchors. Counted runs: up to kCountedRuns of runs.
// Run as root, it drops the page cache of the whole machine (every program's cached
// files, not only these) before each cold run: others' work on the machine slows down.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Callgrind.h"
#include "ProcessStats.h"
#include "ProgramBench.h"
#include "xclient/Clock.h"
#include "testing/xwindow/XWindowWatch.h"

using bench::cpuMs;
using bench::dumpedInstructions;
using bench::kValgrind;
using bench::median;
using bench::statusKb;
using xclient::nowMs;

namespace {
const int kDefaultRuns = 7;
const int kCountedRuns = 3;
const int kTimeoutMs = 60000;
// MapStop.c stops the count at a window of the same least size.
using bench::kCountedTimeoutMs;
using bench::kMinWindowSize;
const char kDropCaches[] = "/proc/sys/vm/drop_caches";
const char kUsage[] =
    "usage: startup_bench [runs [application]]   (needs DISPLAY, e.g. under xvfb-run -a)\n"
    "  application: another build of the program, measured against the same anchors\n"
    "  Run as root, it drops the page cache of the whole machine before each cold run\n"
    "  (every program's cached files, not only the measured ones).\n";

enum Kind { Warm, Cold, First, kKinds };
const char* const kKindNames[kKinds] = {"warm", "cold", "first"};
const char* const kKindTitles[kKinds] = {"warm (gdnc running)",
                                         "cold (no gdnc, page cache dropped)",
                                         "first start (no gdnc, empty GNUstep home)"};

struct Program {
  const char* name;
  const char* path;
  const char* title;  // of its window
};
Program kPrograms[] = {
    {"application", KT_APP_PATH, bench::kWindowTitle},
    {"hand-written", KT_HAND_PATH, bench::kWindowTitle},
    {"empty window", KT_BARE_PATH, "bare"},
};
const int kApp = 0, kHand = 1, kBare = 2;
const int kProgramCount = 3;

struct Series {
  std::vector<double> instructions, ms, cpu, kb;
};

// Drops the page cache, so that the programs' files are read from the disk.
void dropPageCache() {
  sync();
  std::ofstream(kDropCaches) << "1\n";
}

// What a kind asks before each run.
void prepare(int kind, const bench::ProgramBench& b, bool dropCache) {
  std::string left;
  if (kind != Warm && !b.gnustep().endDaemons(&left)) fprintf(stderr, "%s", left.c_str());
  if (kind == First) b.gnustep().emptyHome();
  if (kind == Cold && dropCache) dropPageCache();
}

bool timeOnce(const bench::ProgramBench& b, const Program& program, Series& out) {
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) return false;
  double start = nowMs();
  std::unique_ptr<kttest::ChildProcess> child = b.start(program.path, {});
  xwindow::MappedWindow w;
  bool shown = child->pid() > 0 && watch.waitForMap(kTimeoutMs, kMinWindowSize, w, program.title);
  double ms = nowMs() - start;
  double cpu = cpuMs(child->pid());
  long peakKb = statusKb(child->pid(), "VmHWM:");
  b.end(*child, program.name);
  if (!shown || peakKb <= 0) return false;
  out.ms.push_back(ms);
  out.cpu.push_back(cpu);
  out.kb.push_back(double(peakKb));
  return true;
}

bool countOnce(const bench::ProgramBench& b, const Program& program, Series& out) {
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) return false;
  std::string dump = b.gnustep().path() + "/callgrind.out";
  std::unique_ptr<kttest::ChildProcess> child =
      b.start(kValgrind,
              {"--tool=callgrind", "--callgrind-out-file=" + dump + ".%p", "--dump-instr=no",
               "--dump-line=no", program.path},
              {{"LD_PRELOAD", KT_MAP_STOP_PATH}});
  xwindow::MappedWindow w;
  // The counts are dumped before the request goes out, and so before the map.
  bool shown =
      child->pid() > 0 && watch.waitForMap(kCountedTimeoutMs, kMinWindowSize, w, program.title);
  std::string part = dump + "." + std::to_string(child->pid()) + ".1";
  double n = shown ? dumpedInstructions(part) : -1;
  b.end(*child, program.name);
  unlink(part.c_str());
  unlink((dump + "." + std::to_string(child->pid())).c_str());
  if (n <= 0) return false;
  out.instructions.push_back(n);
  return true;
}

double ratio(double a, double b) { return b > 0 ? a / b : 0; }

// The spread of the counts, as a share of their median.
double spread(const std::vector<double>& v) {
  if (v.empty()) return 0;
  auto mm = std::minmax_element(v.begin(), v.end());
  return (*mm.second - *mm.first) / median(v) * 100;
}

// The benchmark; the status to exit with.
int benchmark(int argc, char** argv) {
  if (argc > 1 && (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0)) {
    fputs(kUsage, stdout);
    return 0;
  }
  bench::ProgramBench b("startup_bench", argc, argv, kDefaultRuns);
  if (!b.ready()) return 2;
  if (argc > 2) kPrograms[kApp].path = argv[2];
  bool counting = access(kValgrind, X_OK) == 0;
  // Only root may, where /proc/sys is writable.
  bool dropCache = access(kDropCaches, W_OK) == 0;
  int counted = std::min(b.runs(), kCountedRuns);
  printf("application: %s\n", kPrograms[kApp].path);
  printf("instructions: %s\n",
         counting ? "callgrind, from exec to the map request of the first window of at least "
                    "300 x 300 pixels"
                  : "not counted (no valgrind)");
  printf("cold starts: %s\n",
         dropCache ? "no gdnc, the whole machine's page cache dropped before each run"
                   : "no gdnc; page cache NOT dropped (not allowed here)");
  Series series[kKinds][kProgramCount];
  for (int kind = 0; kind < kKinds; kind++) {
    // A warm start finds the daemon and a used home: one unmeasured start of
    // each program, which waits for the daemon, leaves both. Each, since the
    // application's daemons register in its display's own temporary directory
    // and the anchors' in the one GNUstep takes.
    Series unused;
    for (int p = 0; kind == Warm && p < kProgramCount; p++)
      if (!timeOnce(b, kPrograms[p], unused))
        return b.fail(std::string(kPrograms[p].path) + " showed no window");
    // In turns, so that a change of machine load hits all alike.
    for (int r = 0; r < b.runs(); r++) {
      for (int p = 0; p < kProgramCount; p++) {
        prepare(kind, b, dropCache);
        Series& s = series[kind][p];
        if (!timeOnce(b, kPrograms[p], s))
          return b.fail(std::string(kPrograms[p].path) + " showed no window");
        printf(
            "%-6s %-13s run %d: %7.1f ms to the window (%6.1f ms on a CPU), peak RSS %6.0f KiB\n",
            kKindNames[kind], kPrograms[p].name, r + 1, s.ms.back(), s.cpu.back(), s.kb.back());
        fflush(stdout);
      }
    }
    for (int r = 0; counting && r < counted; r++) {
      for (int p = 0; p < kProgramCount; p++) {
        // The cache is left: a count does not depend on it.
        prepare(kind, b, false);
        Series& s = series[kind][p];
        if (!countOnce(b, kPrograms[p], s))
          return b.fail(std::string(kPrograms[p].path) + " was not counted to its window");
        printf("%-6s %-13s count %d: %13.0f instructions to the map request\n", kKindNames[kind],
               kPrograms[p].name, r + 1, s.instructions.back());
        fflush(stdout);
      }
    }
  }

  printf("\nmedians of %d runs (instructions: of %d); ratios application / anchor\n", b.runs(),
         counting ? counted : 0);
  for (int kind = 0; kind < kKinds; kind++) {
    printf("%s:\n", kKindTitles[kind]);
    printf("  %-13s %14s %7s %10s %10s %10s\n", "", "instructions", "spread", "wall ms", "CPU ms",
           "peak KiB");
    double in[kProgramCount], t[kProgramCount], c[kProgramCount], m[kProgramCount];
    for (int p = 0; p < kProgramCount; p++) {
      const Series& s = series[kind][p];
      in[p] = median(s.instructions);
      t[p] = median(s.ms);
      c[p] = median(s.cpu);
      m[p] = median(s.kb);
      printf("  %-13s %14.0f %6.2f%% %10.1f %10.1f %10.0f\n", kPrograms[p].name, in[p],
             spread(s.instructions), t[p], c[p], m[p]);
    }
    for (int anchor : {kHand, kBare})
      printf("  vs %-13s instructions %.3fx, wall %.2fx, CPU %.2fx, peak RSS %.3fx\n",
             kPrograms[anchor].name, ratio(in[kApp], in[anchor]), ratio(t[kApp], t[anchor]),
             ratio(c[kApp], c[anchor]), ratio(m[kApp], m[anchor]));
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) { return bench::ProgramBench::run(benchmark, argc, argv); }
