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
// "Refresh Users && Groups" is clicked kRefreshClicks times in each run, and each
// click's time on a CPU (all threads) is taken from the scheduler; its anchor is
// the hand-written window (HandWindow.mm) with the same rows in a plain AppKit
// table, which the same button reloads from the same field. Both are counted
// once per N by callgrind too, instrumented only from just before the click to
// the window quiet after it (callgrind_control): instructions, the same on a
// busy machine.
//
// A last run clicks into the list as soon as the window with kClickEntries
// entries is mapped and times the answer to that click (a ping sent right
// behind it, which the loop reads after the click: the time until the click
// has been handled and the window is quiet again).
//
// Memory over refreshes: each program with the largest N is refreshed
// kGrowthRefreshes times, and its resident memory after the kGrowthFrom-th and
// after the last says what a refresh keeps.
//
// A measured program that ends on its own ends the benchmark within moments,
// with how it ended (and valgrind's last words for a counted one), after the
// tables of what was measured until then; so does a counted one that shows a
// panel for kPanelMs (after one more count), with the panel's title.
//
//   load_bench [runs] [N...]     needs DISPLAY (e.g. under xvfb-run -a)
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Callgrind.h"
#include "PermissionString.h"
#include "ProcessStats.h"
#include "ProgramBench.h"
#include "Prober.h"
#include "plat/time.h"
#include "xclient/Clock.h"
#include "testing/xwindow/XInput.h"
#include "testing/xwindow/XWindowWatch.h"

using namespace bench;
using xclient::nowMs;

namespace {
const int kDefaultRuns = 3;
const int kDefaultSizes[] = {1000, 3000, 10000};
const int kClickEntries = 1000;
const int kRefreshClicks = 3;
// The goals: a click's CPU time at these sizes.
const struct Goal {
  int entries;
  double cpuMs;
} kGoals[] = {{1000, 25}, {10000, 50}};
// Refreshes in a row at the largest N, and the one after which growth is counted.
const int kGrowthRefreshes = 25;
const int kGrowthFrom = 5;
// The goal: growth from the kGrowthFrom-th to the last refresh.
const long kGrowthGoalKb = 1024;
// Valgrind's last lines named when a counted program ends.
const int kValgrindLines = 3;
// Each count in a temporary directory of its own, its daemons its own; once more
// after a count that stopped at a panel.
const int kCountAttempts = 2;
// Each refresh counted in each run, twice at least; a count that differs from the one
// before by more than this share is made once more.
const int kCountRuns = 2;
const double kRecountShare = 0.05;
// Empty space in the row of the "Refresh Users && Groups" button.
const int kEmptyX = 40;

// How a program that has ended ended: "<name> ended with status N" (or "on signal N").
std::string endedText(kttest::ChildProcess& program, const char* name) {
  int status = program.status();
  return std::string(name) + " ended " +
         (status < 0 ? "on signal " + std::to_string(-status)
                     : "with status " + std::to_string(status));
}

struct Sample {
  double mapMs = 0;                // started to window mapped
  double loadMs = 0;               // window mapped to loaded and quiet
  long rssKb = 0;                  // resident then
  long peakKb = 0;                 // peak resident then
  std::vector<double> refreshMs;   // each "Refresh Users && Groups" clicked to quiet again
  std::vector<double> refreshCpu;  // the CPU time each took (all threads)
  double clickMs = -1;             // click to its answer (click runs only)
  double clickAt = -1;             // when the click was made after the map
  xwindow::Pixels loadedList;      // the list once loaded and quiet
  xwindow::Pixels refreshedList;   // and after the first refresh
};

// The two programs whose refresh is measured.
const Program kApp = {"application", KT_APP_PATH};
const Program kHand = {"hand-written", KT_HAND_PATH};

typedef std::function<void(int, int)> Click;

Click clicker(xwindow::XInput& input) {
  return [&input](int x, int y) {
    input.moveTo(x, y);
    input.click(kLeftButton, kClickHoldMs);
  };
}

int refreshX(const xwindow::MappedWindow& w) { return w.x + kRefreshX; }
int refreshY(const xwindow::MappedWindow& w) { return w.y + w.height - kRefreshFromBottom; }

// Clicks "Refresh Users && Groups" and waits for the window to be quiet again: when it
// was clicked, or a negative value when the program did not answer.
double refresh(Prober& prober, const Click& click, const xwindow::MappedWindow& w, double* quiet) {
  click(refreshX(w), refreshY(w));
  double clicked = nowMs();
  *quiet = prober.quietAt(w.id, kQuietTimeoutMs);
  return *quiet < 0 ? -1 : clicked;
}

// How a program is waited for: at full speed, or slowed down under callgrind, when it
// answers slower and takes longer to end.
struct Pace {
  int mapTimeoutMs;
  int loadTimeoutMs;
  int quietMs;
  int endTimeoutMs;
};
const Pace kFullSpeed = {kMapTimeoutMs, kQuietTimeoutMs, kQuietMs,
                         bench::ProgramBench::kEndTimeoutMs};
const Pace kSlowedDown = {bench::kCountedTimeoutMs, bench::kCountedTimeoutMs, kCountedQuietMs,
                          bench::kCountedTimeoutMs};

// One measured program from its start to its end: the display watched from before the
// start, its window awaited (open), and the program ended as the run goes, whatever ended
// the measuring: SIGTERM, which GNUstep leaves by its own handlers, killed only when stuck.
class Run {
public:
  // command: what is started, p itself or valgrind running it; withPanels: the display is
  // watched for panels too (a count), on a connection of its own: a look from inside the
  // wait for the map would take that wait's events.
  Run(const bench::ProgramBench& b, const Program& p, const Pace& pace, const std::string& command,
      const std::vector<std::string>& args, const kttest::Env& env = kttest::Env(),
      bool withPanels = false)
      : b_(b), p_(p), pace_(pace), watch_(nullptr), input_(nullptr) {
    if (withPanels) panels_.reset(new xwindow::XWindowWatch(nullptr));
    // The windows there before the program starts are none of its panels.
    std::set<unsigned long> before;
    if (panels_ && panels_->ok())
      for (const xwindow::MappedWindow& w : panels_->viewable(kPanelMinSize)) before.insert(w.id);
    started_ = nowMs();
    child_ = b.start(command, args, env);
    prober_.reset(new Prober(*child_, panels_.get(), before));
    click_ = clicker(input_);
  }
  ~Run() { b_.end(*child_, p_.name, pace_.endTimeoutMs); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Waits for the window to be mapped and, unless mappedOnly, loaded: quiet, or where
  // given, its list showing shows. Empty, or what went wrong.
  std::string open(bool mappedOnly, const xwindow::Pixels* shows = nullptr) {
    if (!ready()) return "cannot open the display";
    if (child_->pid() < 0) return std::string(p_.name) + " could not be started";
    step_ = "before its window was mapped";
    if (!watch_.waitForMap(pace_.mapTimeoutMs, bench::kMinWindowSize, window_, bench::kWindowTitle,
                           [&] { return prober_->gone(); }))
      return silence(step_);
    mapped_ = nowMs();
    if (mappedOnly) return "";
    if (shows) {
      step_ = "while its list loaded";
      if (!prober_->listShows(window_, *shows, pace_.loadTimeoutMs)) return silence(step_);
      loaded_ = nowMs();
    } else {
      step_ = "before it was loaded";
      loaded_ = prober_->quietAt(window_.id, pace_.loadTimeoutMs, pace_.quietMs);
      if (loaded_ < 0) return silence(step_);
    }
    return "";
  }

  bool ready() const {
    return watch_.ok() && input_.ok() && prober_->ok() && (!panels_ || panels_->ok());
  }
  // What open waited for last.
  const char* step() const { return step_; }

  // Why the program gave no answer: it ended, or it is stuck.
  std::string silence(const char* what) {
    return prober_->gone() ? endedText(*child_, p_.name) + " " + what
                           : std::string(p_.name) + " did not answer " + what;
  }

  kttest::ChildProcess& child() { return *child_; }
  Prober& prober() { return *prober_; }
  xwindow::XWindowWatch& watch() { return watch_; }
  xwindow::XInput& input() { return input_; }
  const Click& click() const { return click_; }
  const xwindow::MappedWindow& window() const { return window_; }
  double started() const { return started_; }
  double mapped() const { return mapped_; }
  double loaded() const { return loaded_; }

private:
  const bench::ProgramBench& b_;
  const Program& p_;
  Pace pace_;
  xwindow::XWindowWatch watch_;
  std::unique_ptr<xwindow::XWindowWatch> panels_;
  xwindow::XInput input_;
  Click click_;
  std::unique_ptr<kttest::ChildProcess> child_;
  std::unique_ptr<Prober> prober_;
  xwindow::MappedWindow window_;
  double started_ = 0, mapped_ = 0, loaded_ = 0;
  const char* step_ = "";
};

// One run of the program at full speed; empty, or what went wrong.
std::string runOnce(const bench::ProgramBench& b, const Program& p, const std::string& value,
                    bool clickAtMap, Sample& out) {
  Run run(b, p, kFullSpeed, p.path, {"-Permissions=" + value});
  std::string failure = run.open(clickAtMap);
  if (!failure.empty()) return failure;
  const xwindow::MappedWindow& w = run.window();
  Prober& prober = run.prober();
  out.mapMs = run.mapped() - run.started();
  if (clickAtMap) {
    run.click()(w.x + kListX, w.y + kListY);
    double clicked = nowMs();
    double answered = prober.quietAt(w.id, kQuietTimeoutMs);
    if (answered < 0) return run.silence("after the click into its list");
    out.clickMs = answered - clicked;
    out.clickAt = clicked - run.mapped();
    return "";
  }
  pid_t pid = run.child().pid();
  out.loadMs = run.loaded() - run.mapped();
  out.rssKb = statusKb(pid, "VmRSS:");
  out.peakKb = statusKb(pid, "VmHWM:");
  out.loadedList = prober.list(w);
  for (int i = 0; i < kRefreshClicks; i++) {
    double cpu = cpuMs(pid);
    // The first refresh selects the last row, whose controls then show (an empty string
    // selects none).
    xwindow::Pixels before;
    if (i == 0) before = run.watch().pixels(w);
    double quiet;
    double clicked = refresh(prober, run.click(), w, &quiet);
    if (clicked < 0) return run.silence("after a refresh");
    out.refreshMs.push_back(quiet - clicked);
    out.refreshCpu.push_back(cpuMs(pid) - cpu);
    if (i == 0) out.refreshedList = prober.list(w);
    if (i == 0 && !value.empty() && run.watch().pixels(w).rgba == before.rgba)
      return "the refresh of a window with entries showed no change";
  }
  return "";
}

// The resident memory after each of kGrowthRefreshes refreshes in a row of one program;
// empty, or what went wrong.
std::string measureGrowth(const bench::ProgramBench& b, const Program& p, const std::string& value,
                          std::vector<long>& rssKb) {
  Run run(b, p, kFullSpeed, p.path, {"-Permissions=" + value});
  std::string failure = run.open(false);
  if (!failure.empty()) return failure;
  for (int i = 0; i < kGrowthRefreshes; i++) {
    double quiet;
    if (refresh(run.prober(), run.click(), run.window(), &quiet) < 0)
      return run.silence("after a refresh");
    rssKb.push_back(statusKb(run.child().pid(), "VmRSS:"));
  }
  return "";
}

// The last lines of a file, joined by "; ".
std::string lastLines(const std::string& path, int n) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  std::string out;
  for (size_t i = lines.size() > size_t(n) ? lines.size() - n : 0; i < lines.size(); i++)
    out += (out.empty() ? "" : "; ") + lines[i];
  return out;
}

// One count of countRefresh, its program's temporary directory (and so its daemons,
// started by it and ended after it) new in dir; -1 when not counted, with why in
// failure, and stopped set when the program stopped at a panel.
double countOnce(const bench::ProgramBench& b, const Program& p, const std::string& value,
                 const Sample& fullSpeed, const std::string& dir, std::string& failure,
                 bool& stopped) {
  std::string dump = dir + "/load.callgrind";
  const kttest::Env own = {{"TEMP", dir}, {"TMP", dir}, {"TMPDIR", dir}};
  double n = -1;
  std::string part, log, whole;
  {
    Run run(b, p, kSlowedDown, kValgrind,
            {"--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + dump + ".%p",
             "--log-file=" + dump + ".%p.log", "--dump-instr=no", "--dump-line=no", p.path,
             "-Permissions=" + value},
            own, true);
    pid_t pid = run.child().pid();
    whole = dump + "." + std::to_string(pid);
    part = whole + ".1";
    log = whole + ".log";
    Prober& prober = run.prober();
    xwindow::XInput& input = run.input();
    if (!run.ready()) {
      failure = "cannot open the display";
      return -1;
    }
    const char* step = nullptr;
    if (run.open(false, &fullSpeed.loadedList).empty()) {
      const xwindow::MappedWindow& w = run.window();
      // GNUstep takes a process's first press amiss when its release is read with it, as
      // happens to a slowed-down program: one on empty space first. And the pointer goes
      // to the button before the count: only the click is counted.
      input.moveTo(w.x + kEmptyX, refreshY(w));
      input.click(kLeftButton, kCountedHoldMs);
      input.moveTo(refreshX(w), refreshY(w));
      step = "after a click on empty space";
      if (prober.quietAt(w.id, kCountedTimeoutMs, kCountedQuietMs) >= 0 &&
          callgrindControl(b, pid, own, {"--instr=on"})) {
        input.click(kLeftButton, kCountedHoldMs);
        step = "after the refresh click";
        if (prober.listShows(w, fullSpeed.refreshedList, kCountedTimeoutMs) &&
            prober.quietAt(w.id, kCountedTimeoutMs, kCountedQuietMs) >= 0 &&
            callgrindControl(b, pid, own, {"--instr=off"}) &&
            callgrindControl(b, pid, own, {"--dump"}))
          n = dumpedInstructions(part);
      }
    } else {
      step = run.step();
    }
    stopped = n < 0 && run.child().running() && prober.showsPanel();
    if (n < 0 && !run.child().running())
      failure = endedText(run.child(), p.name) + " under callgrind " + step + " (" +
                lastLines(log, kValgrindLines) + ")";
    else if (stopped)
      failure = std::string(p.name) + " under callgrind stopped " + step + ", showing a panel " +
                prober.panel();
    else if (n < 0)
      failure = std::string(p.name) + " under callgrind did not answer " + step;
  }
  // The program is slow to end under valgrind, left to unregister from GNUstep's daemons,
  // which are ended after it.
  std::string left;
  if (!b.gnustep().endDaemons(&left)) b.fail(left);
  for (const std::string& file : {part, log, whole}) unlink(file.c_str());
  return n;
}

// The instructions of one refresh of a list with rows, from just before the click
// to the window quiet after it (its pings' answers included, as in every program);
// -1 when not counted, with why in failure. Slowed down, a program answers pings between
// the steps of a load or a click (press, tracking, release, action, drawing): the list
// showing what it showed in a run at full speed, loaded and then refreshed, says where
// the program is. Each count has a temporary directory of its own: no port name or
// daemon of a program before it (gdnc refusing a registration it holds already has
// stopped a counted program at GNUstep's critical error panel). A count whose program
// stopped at a panel is made once more, and said so.
double countRefresh(const bench::ProgramBench& b, const Program& p, const std::string& value,
                    const Sample& fullSpeed, std::string& failure) {
  static int counts = 0;
  double n = -1;
  for (int attempt = 1; attempt <= kCountAttempts && !bench::ProgramBench::stopSignal();
       attempt++) {
    std::string dir = b.gnustep().tmp() + "/count" + std::to_string(++counts);
    if (mkdir(dir.c_str(), kPrivateDirMode) != 0) {
      failure = "cannot make " + dir;
      return -1;
    }
    bool stopped = false;
    failure.clear();
    n = countOnce(b, p, value, fullSpeed, dir, failure, stopped);
    if (!stopped) break;
    printf("count %d of %d: %s\n", attempt, kCountAttempts, failure.c_str());
    fflush(stdout);
  }
  return n;
}

// The share by which a count differs from the one before.
double change(double count, double before) { return std::fabs(count - before) / before; }

// The counts of one refresh in each run (at least kCountRuns): a count that differs from
// the one before by more than kRecountShare is made once more, both said; the median of
// them all, or -1 with why in failure.
double countRefreshes(const bench::ProgramBench& b, const Program& p, int entries,
                      const std::string& value, const Sample& fullSpeed, std::string& failure) {
  std::vector<double> counts;
  int wanted = std::max(kCountRuns, b.runs());
  for (int r = 0; r < wanted; r++) {
    double n = countRefresh(b, p, value, fullSpeed, failure);
    if (n < 0) return -1;
    if (!counts.empty() && change(n, counts.back()) > kRecountShare) {
      printf(
          "N=%-6d %s count %d: %.0f instructions, %.1f%% from the one before (%.0f): "
          "counted again\n",
          entries, p.name, r + 1, n, change(n, counts.back()) * 100, counts.back());
      fflush(stdout);
      counts.push_back(n);
      n = countRefresh(b, p, value, fullSpeed, failure);
      if (n < 0) return -1;
      printf("N=%-6d %s count %d again: %.0f instructions\n", entries, p.name, r + 1, n);
      fflush(stdout);
    }
    counts.push_back(n);
  }
  return median(counts);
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
  std::vector<double> map, load, rss, peak, refresh, cpu, handCpu;
  Sample firstApp, firstHand;  // of the first run, for the counted ones
  double instructions = -1, handInstructions = -1;
  void add(const Sample& s) {
    map.push_back(s.mapMs);
    load.push_back(s.loadMs);
    rss.push_back(double(s.rssKb));
    peak.push_back(double(s.peakKb));
    refresh.insert(refresh.end(), s.refreshMs.begin(), s.refreshMs.end());
    cpu.insert(cpu.end(), s.refreshCpu.begin(), s.refreshCpu.end());
  }
};

// Everything one run of the benchmark measures, by size (the empty string first).
struct Measured {
  std::vector<int> sizes;
  std::vector<std::string> values;
  std::vector<Series> series;
  std::vector<double> clicks;
  int runs = 0;                          // completed
  std::vector<long> growth, handGrowth;  // RSS after each refresh at the largest N
};

// The figures of the sizes with entries above those of the empty string.
std::vector<double> aboveEmpty(const std::vector<double>& v) {
  std::vector<double> out;
  for (size_t i = 1; i < v.size(); i++) out.push_back(v[i] - v[0]);
  return out;
}

// The timed runs, in turns; empty, or what went wrong.
std::string timeRuns(const bench::ProgramBench& b, Measured& m) {
  // The private GNUstep home is new: one unmeasured start of each program makes it a used
  // one, as every measured start finds it.
  Sample unused;
  std::string failure = runOnce(b, kApp, m.values[0], false, unused);
  if (failure.empty()) failure = runOnce(b, kHand, m.values[0], false, unused);
  if (!failure.empty()) return "the empty window did not load: " + failure;
  // In turns, so that a change of machine load hits every size alike.
  for (int r = 0; r < b.runs(); r++) {
    for (size_t i = 0; i < m.sizes.size(); i++) {
      if (int sig = bench::ProgramBench::stopSignal()) return bench::ProgramBench::stoppedText(sig);
      Sample s, hand;
      failure = runOnce(b, kApp, m.values[i], false, s);
      if (failure.empty()) failure = runOnce(b, kHand, m.values[i], false, hand);
      if (!failure.empty())
        return "the window with " + std::to_string(m.sizes[i]) + " entries: " + failure;
      Series& series = m.series[i];
      if (r == 0) {
        series.firstApp = s;
        series.firstHand = hand;
      }
      series.add(s);
      series.handCpu.insert(series.handCpu.end(), hand.refreshCpu.begin(), hand.refreshCpu.end());
      printf(
          "N=%-6d run %d: map %7.1f ms, load %8.1f ms, RSS %7ld KiB (peak %7ld), refresh %8.1f "
          "ms; CPU a click %s ms (hand-written %s)\n",
          m.sizes[i], r + 1, s.mapMs, s.loadMs, s.rssKb, s.peakKb, s.refreshMs[0],
          joined(s.refreshCpu).c_str(), joined(hand.refreshCpu).c_str());
      fflush(stdout);
    }
    Sample c;
    failure = runOnce(b, kApp, permissionString(kClickEntries), true, c);
    if (!failure.empty()) return "the click run: " + failure;
    m.clicks.push_back(c.clickMs);
    m.runs = r + 1;
    printf("click into the list %.1f ms after the map of N=%d, run %d: answered after %.1f ms\n",
           c.clickAt, kClickEntries, r + 1, c.clickMs);
    fflush(stdout);
  }
  return "";
}

// The refresh of each size with entries counted, in both programs; empty, or what went wrong.
std::string countRuns(const bench::ProgramBench& b, Measured& m) {
  for (size_t i = 1; i < m.sizes.size(); i++) {
    Series& s = m.series[i];
    std::string failure;
    s.instructions = countRefreshes(b, kApp, m.sizes[i], m.values[i], s.firstApp, failure);
    if (failure.empty())
      s.handInstructions = countRefreshes(b, kHand, m.sizes[i], m.values[i], s.firstHand, failure);
    if (int sig = bench::ProgramBench::stopSignal()) return bench::ProgramBench::stoppedText(sig);
    if (!failure.empty())
      return "the refresh of " + std::to_string(m.sizes[i]) +
             " entries was not counted: " + failure;
    printf("N=%-6d refresh counted: %.0f instructions (hand-written %.0f)\n", m.sizes[i],
           s.instructions, s.handInstructions);
    fflush(stdout);
  }
  return "";
}

// Both programs refreshed again and again at the largest N; empty, or what went wrong.
std::string growthRuns(const bench::ProgramBench& b, Measured& m) {
  std::string failure = measureGrowth(b, kApp, m.values.back(), m.growth);
  if (failure.empty()) failure = measureGrowth(b, kHand, m.values.back(), m.handGrowth);
  if (int sig = bench::ProgramBench::stopSignal()) return bench::ProgramBench::stoppedText(sig);
  return failure.empty() ? "" : "memory over refreshes: " + failure;
}

void printLoadReport(const Measured& m) {
  const std::vector<Series>& series = m.series;
  printf("\nmedian of %d runs (anchor: the same program with an empty string):\n", m.runs);
  printf("%8s %10s %10s %10s %10s %10s %10s %10s %10s\n", "N", "map ms", "load ms", "- anchor",
         "refresh ms", "- anchor", "RSS KiB", "KiB/entry", "peak/entry");
  double load0 = median(series[0].load), refresh0 = median(series[0].refresh);
  double rss0 = median(series[0].rss), peak0 = median(series[0].peak);
  std::vector<int> ns;
  std::vector<double> loads, refreshes;
  for (size_t i = 0; i < m.sizes.size(); i++) {
    double load = median(series[i].load), refresh = median(series[i].refresh);
    double rss = median(series[i].rss), peak = median(series[i].peak);
    int n = m.sizes[i];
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
         kClickEntries, median(m.clicks));
}

void printRefreshReport(const Measured& m) {
  printf(
      "\nRefresh Users && Groups, a click (CPU: all threads, median of %d runs x %d clicks; "
      "instructions: callgrind, click to quiet; anchor: the hand-written AppKit table):\n",
      m.runs, kRefreshClicks);
  printf("%8s %12s %12s %8s %15s %15s %8s\n", "N", "CPU ms", "anchor ms", "ratio", "instructions",
         "anchor", "ratio");
  std::vector<int> ns;
  std::vector<double> cpus, handCpus, instructions, handInstructions;
  for (size_t i = 0; i < m.sizes.size(); i++) {
    const Series& s = m.series[i];
    cpus.push_back(median(s.cpu));
    handCpus.push_back(median(s.handCpu));
    if (m.sizes[i]) {
      ns.push_back(m.sizes[i]);
      instructions.push_back(s.instructions);
      handInstructions.push_back(s.handInstructions);
    }
    printf("%8d %12.1f %12.1f %8.2f %15.0f %15.0f %8.2f\n", m.sizes[i], cpus[i], handCpus[i],
           ratio(cpus[i], handCpus[i]), shownCount(s.instructions), shownCount(s.handInstructions),
           ratio(s.instructions, s.handInstructions));
  }
  printf(
      "fitted exponent over N: CPU above the empty string's %.2f (anchor %.2f), instructions "
      "%.2f (anchor %.2f) (goal 1)\n",
      exponent(ns, aboveEmpty(cpus)), exponent(ns, aboveEmpty(handCpus)),
      exponent(ns, instructions), exponent(ns, handInstructions));
  for (size_t i = 0; i < m.sizes.size(); i++)
    for (const Goal& g : kGoals)
      if (m.sizes[i] == g.entries)
        printf("N=%d: %.1f ms of CPU a click (goal %.0f ms)\n", g.entries, cpus[i], g.cpuMs);
}

void printGrowthReport(const Measured& m) {
  printf("\nResident memory over %d refreshes at N=%d (KiB after the %dth and after the last):\n",
         kGrowthRefreshes, m.sizes.back(), kGrowthFrom);
  printf("%14s %10s %10s %10s\n", "", "RSS from", "RSS to", "growth");
  for (const Program* p : {&kApp, &kHand}) {
    const std::vector<long>& rss = p == &kApp ? m.growth : m.handGrowth;
    if (int(rss.size()) < kGrowthRefreshes) {
      printf("%14s %10s\n", p->name, "not measured");
      continue;
    }
    long from = rss[kGrowthFrom - 1], to = rss.back();
    printf("%14s %10ld %10ld %10ld\n", p->name, from, to, to - from);
  }
  printf("goal: the application's growth under %ld KiB\n", kGrowthGoalKb);
}

// The benchmark, its figures printed whatever ended it; the status to exit with.
int benchmark(int argc, char** argv) {
  bench::ProgramBench b("load_bench", argc, argv, kDefaultRuns);
  if (!b.ready()) return 2;
  std::vector<int> sizes =
      b.sizes(argc, argv, {std::begin(kDefaultSizes), std::end(kDefaultSizes)});
  if (!bench::canDrive(b)) return 1;
  bool counting = bench::canCount();
  Measured m;
  m.sizes.assign(1, 0);  // the anchor first
  m.sizes.insert(m.sizes.end(), sizes.begin(), sizes.end());
  for (int n : m.sizes) m.values.push_back(permissionString(n));
  m.series.resize(m.sizes.size());
  std::string failure = timeRuns(b, m);
  if (failure.empty()) failure = growthRuns(b, m);
  if (failure.empty() && counting) failure = countRuns(b, m);
  printLoadReport(m);
  printRefreshReport(m);
  printGrowthReport(m);
  return failure.empty() ? 0 : b.fail(failure);
}
}  // namespace

int main(int argc, char** argv) { return bench::ProgramBench::run(benchmark, argc, argv); }