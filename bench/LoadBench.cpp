// Loading a long permission string: the application is started with
// -Permissions= holding N entries, and the benchmark measures the time from its
// window being mapped to the window being loaded and quiet, the resident memory
// then, and the same for "Refresh Users && Groups" clicked once it is quiet.
// The anchor, run in turns with the others, is the same program with an empty
// string: its figures are what every start costs whatever the string holds.
//
// "Quiet" is told by the window's own event loop: the benchmark sends the
// window _NET_WM_PING messages, which GNUstep answers as it reads X events,
// so a ping comes back only once the loop runs again; the window counts as
// quiet once a few pings in a row are answered within kQuietMs each. The load
// runs before the loop takes events again, so that moment follows it.
//
// A last run clicks into the list as soon as the window with kClickEntries
// entries is mapped and times the answer to that click (a ping sent right
// behind it, which the loop reads after the click: the time until the click
// has been handled and the window is quiet again).
//
//   load_bench [runs] [N...]     needs DISPLAY (e.g. under xvfb-run -a)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ProcessStats.h"
#include "ProgramBench.h"
#include "plat/time.h"
#include "xclient/Clock.h"
#include "platform/XPing.h"
#include "testing/xwindow/XInput.h"
#include "testing/xwindow/XWindowWatch.h"
#include "testing/xwindow/OpenDisplay.h"

using bench::cpuMs;
using bench::median;
using bench::statusKb;
using xclient::nowMs;

namespace {
const int kDefaultRuns = 3;
const int kDefaultSizes[] = {1000, 3000, 10000};
const int kClickEntries = 1000;
const int kMapTimeoutMs = 60000;
const int kQuietTimeoutMs = 600000;
const int kQuietMs = 20;
const int kQuietPings = 3;
const int kPingGapMs = 5;
const int kEndTimeoutMs = 5000;
// Larger than the small helper windows GNUstep maps first.
const int kMinWindowSize = 300;
const char kTitle[] = "Wyx Ruzudevuvad Uzederu";
// Where the window (667 x 759 at the default text size and ppmm) has the
// "Refresh Users && Groups" button, and a row of the list, from its top left.
const int kRefreshX = 420, kRefreshFromBottom = 130;
const int kListX = 300, kListY = 100;
const int kLeftButton = 1;
// A press and release at one instant is lost on GNUstep's button: held as a hand holds it.
const int kClickHoldMs = 20;

// N entries as an administrator's long list holds them: users and groups,
// preset and custom letters, names the account database does not know. Short
// names, so that 10,000 entries stay below the kernel's 128 KiB per argument.
std::string permissionString(int n) {
  static const char* const kLetters[] = {"f", "d", "v", "kls!q"};
  std::string s;
  char entry[64];
  for (int i = 0; i < n; i++) {
    bool group = i % 4 == 3;
    snprintf(entry, sizeof entry, "%s%s%05d:%s", i ? "," : "", group ? "%g" : "u", i,
             kLetters[i % 4]);
    s += entry;
  }
  return s;
}

// Pings a window the way a window manager does.
class Prober {
public:
  Prober() : display_(xwindow::openDisplay()) {
    if (display_) ping_.reset(new platform::XPing(display_));
  }
  ~Prober() {
    ping_.reset();
    if (display_) XCloseDisplay(display_);
  }
  Prober(const Prober&) = delete;
  Prober& operator=(const Prober&) = delete;

  bool ok() const { return display_ != nullptr; }

  // The time at which the window became quiet, or a negative value after
  // timeoutMs: the answer of the first of kQuietPings pings in a row, kPingGapMs
  // apart, each answered within kQuietMs. GNUstep answers a ping as it reads
  // it, before it handles the events read with it, so one quick answer right
  // after a click may come before the click is handled.
  double quietAt(unsigned long window, int timeoutMs) {
    double end = nowMs() + timeoutMs;
    int quick = 0;
    double first = -1;
    while (nowMs() < end) {
      ping_->send(window);
      if (!ping_->answered(kQuietMs)) {
        quick = 0;
        continue;
      }
      if (quick++ == 0) first = nowMs();
      if (quick == kQuietPings) return first;
      plat::sleepMs(kPingGapMs);
    }
    return -1;
  }

private:
  Display* display_;
  std::unique_ptr<platform::XPing> ping_;
};

struct Sample {
  double mapMs = 0;       // started to window mapped
  double loadMs = 0;      // window mapped to loaded and quiet
  long rssKb = 0;         // resident then
  long peakKb = 0;        // peak resident then
  double refreshMs = 0;   // "Refresh Users && Groups" clicked to quiet again
  double refreshCpu = 0;  // CPU time the refresh took (shows the click landed)
  double clickMs = -1;    // click to its answer (click runs only)
  double clickAt = -1;    // when the click was made after the map
};

// The program's run from the moment it was started; watch listened before that.
bool measure(kttest::ChildProcess& program, double started, xwindow::XWindowWatch& watch,
             bool clickAtMap, bool withEntries, Sample& out) {
  Prober prober;
  xwindow::XInput input(nullptr);
  if (!prober.ok() || !input.ok()) return false;
  auto click = [&input](int x, int y) {
    input.moveTo(x, y);
    input.click(kLeftButton, kClickHoldMs);
  };
  xwindow::MappedWindow w;
  if (program.pid() < 0 || !watch.waitForMap(kMapTimeoutMs, kMinWindowSize, w, kTitle))
    return false;
  double mapped = nowMs();
  out.mapMs = mapped - started;
  if (clickAtMap) {
    click(w.x + kListX, w.y + kListY);
    double clicked = nowMs();
    double answered = prober.quietAt(w.id, kQuietTimeoutMs);
    if (answered < 0) return false;
    out.clickMs = answered - clicked;
    out.clickAt = clicked - mapped;
    return true;
  }
  double quiet = prober.quietAt(w.id, kQuietTimeoutMs);
  if (quiet < 0) return false;
  out.loadMs = quiet - mapped;
  out.rssKb = statusKb(program.pid(), "VmRSS:");
  out.peakKb = statusKb(program.pid(), "VmHWM:");
  double cpu = cpuMs(program.pid());
  // The refresh selects the last row, whose controls then show (an empty string selects none).
  xwindow::Pixels before = watch.pixels(w);
  click(w.x + kRefreshX, w.y + w.height - kRefreshFromBottom);
  double clicked = nowMs();
  quiet = prober.quietAt(w.id, kQuietTimeoutMs);
  if (quiet < 0) return false;
  out.refreshMs = quiet - clicked;
  out.refreshCpu = cpuMs(program.pid()) - cpu;
  if (withEntries && watch.pixels(w).rgba == before.rgba) {
    fprintf(stderr, "load_bench: the refresh of a window with entries showed no change\n");
    return false;
  }
  return true;
}

bool runOnce(const bench::ProgramBench& b, const std::string& value, bool clickAtMap, Sample& out) {
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) return false;
  double started = nowMs();
  std::unique_ptr<kttest::ChildProcess> program = b.start(KT_APP_PATH, {"-Permissions=" + value});
  bool measured = measure(*program, started, watch, clickAtMap, !value.empty(), out);
  // SIGTERM, which GNUstep leaves by its own handlers; killed only when stuck.
  b.end(*program, "the application");
  return measured;
}

// The exponent b of t = a * N^b fitted by least squares on the logarithms.
double exponent(const std::vector<int>& n, const std::vector<double>& t) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int k = 0;
  for (size_t i = 0; i < n.size(); i++) {
    if (t[i] <= 0) continue;
    double x = std::log(double(n[i])), y = std::log(t[i]);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
    k++;
  }
  double d = k * sxx - sx * sx;
  return k < 2 || d == 0 ? NAN : (k * sxy - sx * sy) / d;
}

struct Series {
  std::vector<double> map, load, rss, peak, refresh, cpu;
  void add(const Sample& s) {
    map.push_back(s.mapMs);
    load.push_back(s.loadMs);
    rss.push_back(double(s.rssKb));
    peak.push_back(double(s.peakKb));
    refresh.push_back(s.refreshMs);
    cpu.push_back(s.refreshCpu);
  }
};
}  // namespace

int main(int argc, char** argv) {
  bench::ProgramBench b("load_bench", argc, argv, kDefaultRuns);
  if (!b.ready()) return 2;
  int runs = b.runs();
  std::vector<int> sizes;
  for (int i = 2; i < argc; i++) sizes.push_back(std::max(1, atoi(argv[i])));
  if (sizes.empty()) sizes.assign(std::begin(kDefaultSizes), std::end(kDefaultSizes));
  Prober check;
  if (!check.ok()) return b.fail("cannot open the display, or it lacks XTest");
  std::vector<int> all(1, 0);  // the anchor first
  all.insert(all.end(), sizes.begin(), sizes.end());
  std::vector<std::string> values;
  for (int n : all) values.push_back(permissionString(n));
  std::vector<Series> series(all.size());
  std::vector<double> clicks;
  // The private GNUstep home is new: one unmeasured start makes it a used one,
  // as every measured start finds it.
  Sample unused;
  if (!runOnce(b, values[0], false, unused)) return b.fail("the empty window did not load");
  // In turns, so that a change of machine load hits every size alike.
  for (int r = 0; r < runs; r++) {
    for (size_t i = 0; i < all.size(); i++) {
      Sample s;
      if (!runOnce(b, values[i], false, s))
        return b.fail("the window with " + std::to_string(all[i]) + " entries did not load");
      series[i].add(s);
      printf(
          "N=%-6d run %d: map %7.1f ms, load %8.1f ms, RSS %7ld KiB (peak %7ld), refresh %8.1f "
          "ms (CPU %7.1f ms)\n",
          all[i], r + 1, s.mapMs, s.loadMs, s.rssKb, s.peakKb, s.refreshMs, s.refreshCpu);
      fflush(stdout);
    }
    Sample c;
    if (!runOnce(b, permissionString(kClickEntries), true, c))
      return b.fail("the click run did not end");
    clicks.push_back(c.clickMs);
    printf("click into the list %.1f ms after the map of N=%d, run %d: answered after %.1f ms\n",
           c.clickAt, kClickEntries, r + 1, c.clickMs);
  }

  printf("\nmedian of %d runs (anchor: the same program with an empty string):\n", runs);
  printf("%8s %10s %10s %10s %10s %10s %10s %10s %10s\n", "N", "map ms", "load ms", "- anchor",
         "refresh ms", "- anchor", "RSS KiB", "KiB/entry", "peak/entry");
  double load0 = median(series[0].load), refresh0 = median(series[0].refresh);
  double rss0 = median(series[0].rss), peak0 = median(series[0].peak);
  std::vector<int> ns;
  std::vector<double> loads, refreshes;
  for (size_t i = 0; i < all.size(); i++) {
    double load = median(series[i].load), refresh = median(series[i].refresh);
    double rss = median(series[i].rss), peak = median(series[i].peak);
    int n = all[i];
    printf("%8d %10.1f %10.1f %10.1f %10.1f %10.1f %10.0f %10.2f %10.2f\n", n,
           median(series[i].map), load, load - load0, refresh, refresh - refresh0, rss,
           n ? (rss - rss0) / n : 0.0, n ? (peak - peak0) / n : 0.0);
    if (n) {
      ns.push_back(n);
      loads.push_back(load - load0);
      refreshes.push_back(refresh - refresh0);
    }
  }
  printf(
      "fitted exponent of the time above the anchor over N: load %.2f, refresh %.2f "
      "(goal 1)\n",
      exponent(ns, loads), exponent(ns, refreshes));
  printf("largest N: load %.2fx the anchor, %.1f ms after the map (goal 500 ms)\n",
         median(series.back().load) / load0, median(series.back().load));
  printf("click right after the map of N=%d answered after %.1f ms (median; goal 100 ms)\n",
         kClickEntries, median(clicks));
  return 0;
}
