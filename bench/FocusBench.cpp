// The "Permissions Parameter" field with the keyboard focus in it: the application
// is started with -Permissions= holding N entries, and the benchmark measures its
// time on a CPU while it sits idle with the focus where the window has it after a
// refresh and with the caret in the field (clicked into, as a person does, then at
// the end of the text after End), and how often it wakes meanwhile (voluntary
// context switches of all its threads); and the CPU time of "Refresh Users &&
// Groups" clicked with the focus in the list and in the field, in turns (a click on
// the button leaves the focus in the field). The anchor, run in turns with it, is
// the hand-written window (HandWindow.mm) with the same text in a plain AppKit
// field, measured the same way. In the first run the field's pictures under a
// person's keys are saved for a look (lookAtField).
//
// "Quiet" is told by the window's own event loop answering _NET_WM_PING messages
// within kQuietMs a few times in a row. The caret's blinking is looked for on the
// screen: the field shows another picture within kBlinkWaitMs.
//
// With valgrind, at the largest N and in both programs, callgrind counts one refresh
// with the focus in the list and one with it in the field, and kCountedBlinks blinks
// of the idle focused field, the caret at the end: instructions, the same on a busy
// machine.
//
//   focus_bench [runs] [N...]     needs DISPLAY (e.g. under xvfb-run -a)
#include <dirent.h>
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
#include <string>
#include <vector>

#include "Callgrind.h"
#include "PermissionString.h"
#include "ProcessStats.h"
#include "ProgramBench.h"
#include "Prober.h"
#include "plat/time.h"
#include "testing/xwindow/XInput.h"
#include "testing/xwindow/XWindowWatch.h"
#include "xclient/Clock.h"

using namespace bench;
using xclient::nowMs;

namespace {
const int kDefaultRuns = 3;
const int kDefaultSizes[] = {10, 1000, 10000};
// The goals at the largest size: idle CPU with the field focused, and a focused
// refresh against one with the focus where the window starts it.
const double kIdleGoalMsPerS = 3;
const double kFocusedRefreshGoal = 1.2;
const int kIdleMs = 5000;
const int kRefreshClicks = 3;
const int kBlinkWaitMs = 5000;
const int kLookGapMs = 50;
// From the window's top left, in both programs' windows: inside the field, and a point
// in it.
const WindowArea kFieldArea = {18, 697, 631, 19};
const int kFieldClickX = 120, kFieldClickY = 706;
// Blinks counted under callgrind.
const int kCountedBlinks = 6;

const Program kApp = {"application", KT_APP_PATH};
const Program kHand = {"hand-written", KT_HAND_PATH};

// Context switches of all the process's threads: each is a wake-up of one.
long switches(pid_t pid) {
  std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(base.c_str());
  if (!dir) return -1;
  long total = 0;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream status(base + "/" + e->d_name + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.compare(0, 24, "voluntary_ctxt_switches:") == 0) total += atol(line.c_str() + 24);
  }
  closedir(dir);
  return total;
}

// A measured program's window, driven as a person drives it and watched for being quiet.
class Session {
public:
  Session(kttest::ChildProcess& program, bool counted)
      : program_(program),
        prober_(program),
        input_(nullptr),
        quietMs_(counted ? kCountedQuietMs : kQuietMs),
        holdMs_(counted ? kCountedHoldMs : kClickHoldMs),
        timeoutMs_(counted ? kCountedTimeoutMs : kQuietTimeoutMs) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Empty, or what went wrong.
  std::string open(xwindow::XWindowWatch& watch, const char* name) {
    if (!prober_.ok() || !input_.ok()) return "cannot open the display";
    if (program_.pid() < 0) return std::string(name) + " could not be started";
    if (!watch.waitForMap(kMapTimeoutMs, kMinWindowSize, w_, kWindowTitle,
                          [&] { return !program_.running(); }))
      return std::string(name) + " showed no window";
    return quiet() ? "" : std::string(name) + " did not become quiet";
  }

  // Until kQuietPings pings in a row are each answered within the quiet time; false
  // when the program ended or never was.
  bool quiet() { return prober_.quietAt(w_.id, timeoutMs_, quietMs_) >= 0; }

  void click(int x, int y) {
    input_.moveTo(w_.x + x, w_.y + y);
    input_.click(kLeftButton, holdMs_);
  }
  void clickField() { click(kFieldClickX, kFieldClickY); }
  // The pointer goes to the button first, so that a count may start between the two.
  void pointAtRefresh() { input_.moveTo(w_.x + kRefreshX, w_.y + w_.height - kRefreshFromBottom); }
  void clickRefresh() {
    pointAtRefresh();
    input_.click(kLeftButton, holdMs_);
  }

  bool key(const char* name, unsigned modifiers = 0) { return input_.key(name, modifiers); }
  bool type(const std::string& text) { return input_.type(text); }

  xwindow::Pixels list() { return prober_.list(w_); }
  // Whether the list shows wanted within the time out, looked at between pings.
  bool listShows(const xwindow::Pixels& wanted) {
    return prober_.listShows(w_, wanted, timeoutMs_);
  }

  xwindow::Pixels field() { return prober_.area(w_, kFieldArea); }
  // Whether the field's picture changes times times within kBlinkWaitMs each (the
  // caret going on and off); the last two pictures in shown.
  bool blinks(int times, xwindow::Pixels shown[2]) {
    shown[0] = field();
    for (int i = 0; i < times; i++) {
      double end = nowMs() + kBlinkWaitMs;
      do {
        plat::sleepMs(kLookGapMs);
        shown[1] = field();
      } while (shown[1].rgba == shown[0].rgba && nowMs() < end && program_.running());
      if (shown[1].rgba == shown[0].rgba) return false;
      if (i + 1 < times) shown[0] = shown[1];
    }
    return true;
  }

private:
  kttest::ChildProcess& program_;
  Prober prober_;
  xwindow::XInput input_;
  xwindow::MappedWindow w_;
  int quietMs_, holdMs_, timeoutMs_;
};

// Where the focus is: elsewhere (in the list, or where a refresh leaves it), or in
// the field.
enum Focus { Elsewhere, InField, kFoci };
const char* const kFocusNames[kFoci] = {"field unfocused", "field focused"};

struct Sample {
  double idleMsPerS[kFoci] = {0, 0};
  double wakeupsPerS[kFoci] = {0, 0};
  std::vector<double> refreshCpu[kFoci];
};

// The CPU time a second and the wake-ups a second of kIdleMs left alone; false when the
// program ended meanwhile (a signal to the benchmark ends it).
bool idle(kttest::ChildProcess& program, Sample& s, Focus f) {
  pid_t pid = program.pid();
  double cpu = cpuMs(pid);
  long woken = switches(pid);
  double from = nowMs();
  if (program.waitForExit(kIdleMs)) return false;
  double seconds = (nowMs() - from) / 1000;
  s.idleMsPerS[f] = (cpuMs(pid) - cpu) / seconds;
  s.wakeupsPerS[f] = double(switches(pid) - woken) / seconds;
  return true;
}

// kRefreshClicks refreshes each way, in turns, each after a click on a row of the list
// (the focus then in the list; the refresh selects the last row again), and then one
// into the field for the focused one. Empty, or what went wrong.
std::string refreshes(Session& session, pid_t pid, Sample& s) {
  for (int i = 0; i < kRefreshClicks; i++)
    for (int f = 0; f < kFoci; f++) {
      session.click(kListX, kListY);
      if (f == InField) session.clickField();
      if (!session.quiet()) return "no answer to the clicks before a refresh";
      double cpu = cpuMs(pid);
      session.clickRefresh();
      if (!session.quiet()) return "no answer after a refresh";
      s.refreshCpu[f].push_back(cpuMs(pid) - cpu);
    }
  return "";
}

// The field under a person's hands, each step's pictures saved as <shots>-<step>.png
// (-a and -b: the caret on and off, in either order): the caret placed by the click,
// End (the field scrolls to the end), text typed there, Control+A, Control+C. Empty,
// or what went wrong.
std::string lookAtField(Session& session, const std::string& shots) {
  struct Step {
    const char* name;
    const char* key;  // null: type text
    unsigned modifiers;
    bool blinks;
  } steps[] = {{"end", "End", 0, true},
               {"typed", nullptr, 0, true},
               {"all", "a", xwindow::XInput::Control, false},
               {"copied", "c", xwindow::XInput::Control, false}};
  for (const Step& step : steps) {
    bool sent = step.key ? session.key(step.key, step.modifiers) : session.type(",u1:f");
    if (!sent || !session.quiet()) return std::string("no answer to the step ") + step.name;
    std::string path = shots + "-" + step.name;
    xwindow::Pixels shown[2];
    if (!step.blinks) {
      xwindow::writePng(session.field(), path + ".png");
    } else if (!session.blinks(1, shown)) {
      return std::string("no caret blinks after the step ") + step.name;
    } else {
      xwindow::writePng(shown[0], path + "-a.png");
      xwindow::writePng(shown[1], path + "-b.png");
    }
  }
  return "";
}

// shots: where the focused field's pictures go, "" for nowhere.
std::string measure(kttest::ChildProcess& program, const char* name, xwindow::XWindowWatch& watch,
                    const std::string& shots, Sample& s) {
  Session session(program, false);
  std::string failure = session.open(watch, name);
  if (!failure.empty()) return failure;
  // The first refresh selects the last row, whose controls then show: not measured.
  session.clickRefresh();
  if (!session.quiet()) return "no answer after the first refresh";
  if (!idle(program, s, Elsewhere)) return "ended while left alone";
  failure = refreshes(session, program.pid(), s);
  if (!failure.empty()) return failure;
  xwindow::Pixels shown[2];
  if (!session.blinks(2, shown)) return "no caret blinks in the field after a refresh";
  session.click(kListX, kListY);
  session.clickField();
  if (!session.quiet() || !session.blinks(2, shown)) return "no caret blinks in the clicked field";
  if (!shots.empty()) {
    xwindow::writePng(shown[0], shots + "-clicked-a.png");
    xwindow::writePng(shown[1], shots + "-clicked-b.png");
  }
  // The caret at the end of the text, where a blink's drawing finds it last.
  if (!session.key("End") || !session.quiet()) return "no answer to End";
  if (!idle(program, s, InField)) return "ended while left alone with the field focused";
  if (!session.blinks(2, shown)) failure = "no caret blinks in the field left alone";
  if (failure.empty() && !shots.empty()) failure = lookAtField(session, shots);
  return failure;
}

std::string runOnce(const bench::ProgramBench& b, const Program& p, const std::string& value,
                    const std::string& shots, Sample& s) {
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) return "cannot open the display";
  std::unique_ptr<kttest::ChildProcess> program = b.start(p.path, {"-Permissions=" + value});
  std::string failure = measure(*program, p.name, watch, shots, s);
  b.end(*program, p.name);
  return failure.empty() ? "" : std::string(p.name) + ": " + failure;
}

// What callgrind counted for one program.
struct Counts {
  double refresh[kFoci] = {-1, -1};
  double blink = -1;  // a blink of the focused field's caret
};

// Counts of one program in a temporary directory of its own (its daemons its own);
// empty, or what went wrong.
std::string countOnce(const bench::ProgramBench& b, const Program& p, const std::string& value,
                      const std::string& dir, Counts& c) {
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) return "cannot open the display";
  std::string dump = dir + "/focus.callgrind";
  const kttest::Env own = {{"TEMP", dir}, {"TMP", dir}, {"TMPDIR", dir}};
  std::unique_ptr<kttest::ChildProcess> child =
      b.start(kValgrind,
              {"--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + dump + ".%p",
               "--dump-instr=no", "--dump-line=no", p.path, "-Permissions=" + value},
              own);
  pid_t pid = child->pid();
  std::string prefix = dump + "." + std::to_string(pid);
  int dumps = 0;
  // The instructions from "on" to the end of what(), or -1.
  auto counted = [&](const std::function<bool()>& what) -> double {
    if (!callgrindControl(b, pid, own, {"--instr=on"})) return -1;
    bool done = what();
    if (!callgrindControl(b, pid, own, {"--instr=off"}) ||
        !callgrindControl(b, pid, own, {"--dump"}) || !done)
      return -1;
    std::string part = prefix + "." + std::to_string(++dumps);
    double n = dumpedInstructions(part);
    unlink(part.c_str());
    return n;
  };
  std::string failure = [&]() -> std::string {
    Session session(*child, true);
    std::string failure = session.open(watch, p.name);
    if (!failure.empty()) return failure;
    // A click on empty space first: a slowed-down program's first press is read with its
    // release. Then the first refresh, which selects the last row.
    session.click(kFieldClickX, kRefreshFromBottom);
    session.clickRefresh();
    if (!session.quiet()) return "no answer after the first refresh";
    // A slowed-down program answers pings between the steps of a click: a row
    // selected before each counted refresh, which selects the last row again, tells
    // when the list has been loaded.
    xwindow::Pixels loaded = session.list();
    auto refreshed = [&] {
      session.clickRefresh();
      return session.listShows(loaded) && session.quiet();
    };
    xwindow::Pixels shown[2];
    for (int f = 0; f < kFoci; f++) {
      session.click(kListX, kListY);
      if (!session.quiet() || session.list().rgba == loaded.rgba) return "no row selected";
      if (f == InField) {
        session.clickField();
        if (!session.quiet() || !session.key("End") || !session.quiet() ||
            !session.blinks(1, shown))
          return "no caret blinks in the field";
        c.blink = counted([&] { return session.blinks(kCountedBlinks, shown); }) / kCountedBlinks;
        if (c.blink < 0) return "the blinks were not counted";
      }
      session.pointAtRefresh();
      c.refresh[f] = counted(refreshed);
      if (c.refresh[f] < 0)
        return std::string("the refresh with the ") + kFocusNames[f] + " was not counted";
    }
    return "";
  }();
  b.end(*child, p.name, kCountedTimeoutMs);
  std::string left;
  if (!b.gnustep().endDaemons(&left)) b.fail(left);
  unlink(prefix.c_str());
  return failure.empty() ? "" : std::string(p.name) + " under callgrind: " + failure;
}

std::string count(const bench::ProgramBench& b, const Program& p, const std::string& value,
                  Counts& c) {
  static int counts = 0;
  std::string dir = b.gnustep().tmp() + "/count" + std::to_string(++counts);
  if (mkdir(dir.c_str(), kPrivateDirMode) != 0) return "cannot make " + dir;
  std::string failure = countOnce(b, p, value, dir, c);
  rmdir(dir.c_str());
  return failure;
}

struct Series {
  std::vector<double> idle[kFoci], wakeups[kFoci], refresh[kFoci];
  void add(const Sample& s) {
    for (int f = 0; f < kFoci; f++) {
      idle[f].push_back(s.idleMsPerS[f]);
      wakeups[f].push_back(s.wakeupsPerS[f]);
      refresh[f].insert(refresh[f].end(), s.refreshCpu[f].begin(), s.refreshCpu[f].end());
    }
  }
};

// Where the pictures named name-<step> go: the screenshot directory.
std::string picturePrefix(const std::string& name) {
  std::string path = xwindow::screenshotPath(name);
  return path.substr(0, path.size() - strlen(".png"));
}

void printIdle(const std::vector<int>& sizes, const std::vector<Series>& app,
               const std::vector<Series>& hand, int runs) {
  printf(
      "\nIdle, left alone %d ms (CPU: all threads; median of %d runs; anchor: the hand-written "
      "window, the same text):\n",
      kIdleMs, runs);
  printf("%8s %-16s %10s %10s %8s %10s %10s\n", "N", "", "CPU ms/s", "anchor", "ratio",
         "wake-ups/s", "anchor");
  for (size_t i = 0; i < sizes.size(); i++)
    for (int f = 0; f < kFoci; f++) {
      double a = median(app[i].idle[f]), h = median(hand[i].idle[f]);
      printf("%8d %-16s %10.2f %10.2f %8.2f %10.1f %10.1f\n", sizes[i], kFocusNames[f], a, h,
             ratio(a, h), median(app[i].wakeups[f]), median(hand[i].wakeups[f]));
    }
}

void printRefresh(const std::vector<int>& sizes, const std::vector<Series>& app,
                  const std::vector<Series>& hand, int runs) {
  printf("\nRefresh Users && Groups, a click (CPU ms, median of %d runs x %d clicks):\n", runs,
         kRefreshClicks);
  printf("%8s %12s %12s %8s %12s %12s %8s %14s %8s\n", "N", "unfocused", "anchor", "ratio",
         "focused", "anchor", "ratio", "focused/not", "anchor");
  for (size_t i = 0; i < sizes.size(); i++) {
    double a0 = median(app[i].refresh[Elsewhere]), a1 = median(app[i].refresh[InField]);
    double h0 = median(hand[i].refresh[Elsewhere]), h1 = median(hand[i].refresh[InField]);
    printf("%8d %12.1f %12.1f %8.2f %12.1f %12.1f %8.2f %14.2f %8.2f\n", sizes[i], a0, h0,
           ratio(a0, h0), a1, h1, ratio(a1, h1), ratio(a1, a0), ratio(h1, h0));
  }
}

void printCounts(int size, const Counts& app, const Counts& hand) {
  printf(
      "\nCounted by callgrind at N=%d (instructions; unfocused: the focus in the list; a "
      "blink: %d of them, divided):\n",
      size, kCountedBlinks);
  printf("%26s %15s %15s %8s\n", "", "application", "anchor", "ratio");
  const char* const names[kFoci] = {"refresh, field unfocused", "refresh, field focused"};
  for (int f = 0; f < kFoci; f++)
    printf("%26s %15.0f %15.0f %8.2f\n", names[f], shownCount(app.refresh[f]),
           shownCount(hand.refresh[f]), ratio(app.refresh[f], hand.refresh[f]));
  printf("%26s %15.2f %15.2f\n", "focused/unfocused",
         ratio(app.refresh[InField], app.refresh[Elsewhere]),
         ratio(hand.refresh[InField], hand.refresh[Elsewhere]));
  printf("%26s %15.0f %15.0f %8.2f\n", "a caret blink", shownCount(app.blink),
         shownCount(hand.blink), ratio(app.blink, hand.blink));
}

// The benchmark, its figures printed whatever ended it; the status to exit with.
int benchmark(int argc, char** argv) {
  bench::ProgramBench b("focus_bench", argc, argv, kDefaultRuns);
  if (!b.ready()) return 2;
  std::vector<int> sizes =
      b.sizes(argc, argv, {std::begin(kDefaultSizes), std::end(kDefaultSizes)});
  if (!bench::canDrive(b)) return 1;
  bool counting = bench::canCount();
  std::vector<std::string> values;
  for (int n : sizes) values.push_back(permissionString(n));
  std::vector<Series> app(sizes.size()), hand(sizes.size());
  std::string failure;
  int runs = 0;
  for (int r = 0; r < b.runs() && failure.empty(); r++, runs++) {
    for (size_t i = 0; i < sizes.size() && failure.empty(); i++) {
      Sample s, h;
      std::string shots = "focus-field-" + std::to_string(sizes[i]);
      failure = runOnce(b, kApp, values[i], r == 0 ? picturePrefix(shots) : "", s);
      if (failure.empty())
        failure = runOnce(b, kHand, values[i], r == 0 ? picturePrefix(shots + "-hand") : "", h);
      if (int sig = bench::ProgramBench::stopSignal())
        failure = bench::ProgramBench::stoppedText(sig);
      if (!failure.empty()) break;
      app[i].add(s);
      hand[i].add(h);
      printf(
          "N=%-6d run %d: idle ms/s %.2f -> focused %.2f (hand-written %.2f -> %.2f), wake-ups/s "
          "%.1f -> %.1f; refresh CPU ms %s -> focused %s (hand-written %s -> %s)\n",
          sizes[i], r + 1, s.idleMsPerS[Elsewhere], s.idleMsPerS[InField], h.idleMsPerS[Elsewhere],
          h.idleMsPerS[InField], s.wakeupsPerS[Elsewhere], s.wakeupsPerS[InField],
          joined(s.refreshCpu[Elsewhere]).c_str(), joined(s.refreshCpu[InField]).c_str(),
          joined(h.refreshCpu[Elsewhere]).c_str(), joined(h.refreshCpu[InField]).c_str());
      fflush(stdout);
    }
  }
  Counts counts, handCounts;
  if (failure.empty() && counting) {
    failure = count(b, kApp, values.back(), counts);
    if (failure.empty()) failure = count(b, kHand, values.back(), handCounts);
    if (int sig = bench::ProgramBench::stopSignal())
      failure = bench::ProgramBench::stoppedText(sig);
  }
  printIdle(sizes, app, hand, runs);
  printRefresh(sizes, app, hand, runs);
  if (counting) printCounts(sizes.back(), counts, handCounts);
  double idleLargest = median(app.back().idle[InField]);
  double focusedRatio =
      ratio(median(app.back().refresh[InField]), median(app.back().refresh[Elsewhere]));
  printf(
      "\nN=%d: %.2f ms of CPU a second idle with the field focused (goal %.0f); a refresh with "
      "it focused %.2fx one without (goal %.1fx)",
      sizes.back(), idleLargest, kIdleGoalMsPerS, focusedRatio, kFocusedRefreshGoal);
  if (counting)
    printf(", %.2fx counted", ratio(counts.refresh[InField], counts.refresh[Elsewhere]));
  printf("\n");
  return failure.empty() ? 0 : b.fail(failure);
}
}  // namespace

int main(int argc, char** argv) { return bench::ProgramBench::run(benchmark, argc, argv); }
