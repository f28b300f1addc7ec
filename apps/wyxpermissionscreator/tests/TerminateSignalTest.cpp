// Terminate signals sent to the whole process at moments spread over its
// start-up: each run ends as it does for that signal once the window is up,
// with the same status and never with a failed check or a core; also a start
// that GNUstep blocks outside the loop.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LiveProgram.h"
#include "platform/XPing.h"
#include "testing/platform/PrivateXServer.h"
#include "ProgramFixture.h"
#include "xclient/Clock.h"
#include "testbuild/LayoutSeam.h"
#include "testing/platform/ChildProcess.h"
#include "testing/xwindow/OpenDisplay.h"
#include "testing/xwindow/XWindowWatch.h"
#include "xclient/XWindowProcess.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

namespace {

using wyxtest::Env;
using wyxtest::matches;
using wyxtest::readFile;
using xclient::nowMs;

struct Signal {
  int number;
  const char* name;
  int status;  // as Result gives it: the exit status, or minus the signal
};

// Once the window is up SIGINT and SIGTERM are the system's terminate request,
// which ends the loop with status 0; SIGHUP keeps its default action.
const Signal kSignals[] = {
    {SIGINT, "SIGINT", 0}, {SIGTERM, "SIGTERM", 0}, {SIGHUP, "SIGHUP", -SIGHUP}};
// Moments per signal, from the program's first instructions to this many
// times its time to the window.
const int kMoments = 20;
const double kSpan = 1.5;
// Children started at once.
const int kParallel = 6;
const int kStartWaitMs = 30000;
const int kWindowWaitMs = 60000;
const int kExitWaitMs = 10000;
// Far beyond the watchdog's bound on a busy machine too (the hand-over's 5 s and
// half a second after the loop's end): without a bound the program never ends.
const int kSilentExitWaitMs = 30000;
const int kMinWindowSize = 300;
const useconds_t kPollUs = 500;

// The program runs its own code, which catches SIGINT and SIGTERM from its
// first instructions: what came before is the loader mapping its libraries.
// Looked at after the execution, when the child no longer runs the test's
// code with the test's handlers.
bool catchesTerminateSignals(pid_t pid, const std::string& program) {
  std::string proc = "/proc/" + std::to_string(pid);
  char exe[4096];
  ssize_t n = readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
  if (n <= 0 || std::string(exe, size_t(n)) != program) return false;
  std::istringstream status(readFile(proc + "/status"));
  const unsigned long long wanted = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 7, "SigCgt:") == 0)
      return (std::strtoull(line.c_str() + 7, nullptr, 16) & wanted) == wanted;
  }
  return false;
}

// Until the program's loop has answered pings to its window: the test build
// publishes the window once start-up has shown it, and the loop comes next.
// A second ping comes after a turn of the loop, so it waits for input then.
bool loopAnswers(const std::string& display, const std::string& layoutFile,
                 kttest::ChildProcess& program) {
  const int kPings = 2;
  const int watchFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watchFd < 0) return false;
  inotify_add_watch(watchFd, layoutFile.substr(0, layoutFile.rfind('/')).c_str(),
                    IN_MOVED_TO | IN_CLOSE_WRITE);
  const double deadline = nowMs() + kWindowWaitMs;
  wyxtest::Layout layout;
  for (;;) {
    layout = wyxtest::parseLayout(readFile(layoutFile));
    const double left = deadline - nowMs();
    if ((layout.valid && layout.xwindow) || left <= 0 || !program.running()) break;
    pollfd fds[] = {{watchFd, POLLIN, 0}, {program.exitFd(), POLLIN, 0}};
    if (poll(fds, 2, int(left) + 1) > 0 && (fds[0].revents & POLLIN)) {
      char events[4096];
      while (read(watchFd, events, sizeof events) > 0) {
      }
    }
  }
  close(watchFd);
  if (!layout.valid || !layout.xwindow) return false;
  std::unique_ptr<_XDisplay, int (*)(_XDisplay*)> asking(xwindow::openDisplay(display.c_str()),
                                                         XCloseDisplay);
  if (!asking) return false;
  platform::XPing ping(asking.get());
  for (int i = 0; i < kPings; i++) {
    ping.send(layout.xwindow);
    if (!ping.answered((long long)(deadline - nowMs()))) return false;
  }
  return true;
}

// One child, signalled a given time after it catches the signals or once its
// window is shown.
struct Child {
  const Signal* signal = nullptr;
  int delayMs = -1;  // -1: once the window is shown
  std::string dir;
  std::unique_ptr<kttest::ChildProcess> process;
  std::string err;
  double startedAt = 0, caughtAt = -1, sentAt = -1, endedAt = -1;
  int status = INT_MIN;
  std::string failure;

  std::string layoutFile() const { return dir + "/layout.txt"; }
  std::string what() const {
    return std::string(signal->name) +
           (delayMs < 0 ? " with the window up" : " " + std::to_string(delayMs) + " ms in");
  }
};

class TerminateSignal : public wyxtest::ProgramFixture {
protected:
  // Each child has a home and temporary directory of its own: they start
  // together.
  std::unique_ptr<Child> start(const Signal& signal, int delayMs) {
    std::unique_ptr<Child> r(new Child);
    r->signal = &signal;
    r->delayMs = delayMs;
    r->dir = root() + "/run" + std::to_string(runs_++);
    Env env = privateDirs(r->dir);
    env.emplace_back(wyxtest::kLayoutFileEnv, r->layoutFile());
    r->startedAt = nowMs();
    r->process = spawn({}, env);
    if (r->process->pid() < 0) r->failure = "could not start";
    return r;
  }

  // Takes the run one step on; true once it has ended (or failed).
  bool step(Child& r) {
    if (!r.failure.empty()) return true;
    kttest::ChildProcess& child = *r.process;
    if (!child.running()) {
      r.endedAt = nowMs();
      r.status = child.status();
      child.finishOutput(kExitWaitMs);
      r.err = child.err();
      if (r.sentAt < 0) r.failure = "ended before the signal";
      return true;
    }
    double now = nowMs();
    if (r.caughtAt < 0 && catchesTerminateSignals(child.pid(), program_)) r.caughtAt = now;
    if (r.sentAt < 0) {
      bool due =
          r.delayMs < 0
              ? wyxtest::parseLayout(readFile(r.layoutFile())).hasDialog(wyxtest::kWindowDialog)
              : r.caughtAt >= 0 && now >= r.caughtAt + r.delayMs;
      if (due) {
        child.signal(r.signal->number);
        r.sentAt = now;
      } else if (r.caughtAt < 0 && now > r.startedAt + kStartWaitMs) {
        r.failure = "never caught SIGINT and SIGTERM";
      } else if (r.delayMs < 0 && now > r.startedAt + kWindowWaitMs) {
        r.failure = "never showed its window";
      }
    } else if (now > r.sentAt + kExitWaitMs) {
      r.failure = "did not end";
    }
    if (!r.failure.empty()) r.err = child.err();
    return !r.failure.empty();
  }

  // Runs them kParallel at a time.
  void runAll(std::vector<std::unique_ptr<Child>>& runs,
              const std::vector<std::pair<const Signal*, int>>& plan) {
    size_t next = 0;
    std::vector<Child*> active;
    while (next < plan.size() || !active.empty()) {
      while (active.size() < size_t(kParallel) && next < plan.size()) {
        runs.push_back(start(*plan[next].first, plan[next].second));
        active.push_back(runs.back().get());
        next++;
      }
      for (size_t i = 0; i < active.size();) {
        if (step(*active[i])) {
          active.erase(active.begin() + long(i));
        } else {
          i++;
        }
      }
      usleep(kPollUs);
    }
  }

  void expectEndedAsWithTheWindowUp(const Child& r) {
    EXPECT_EQ("", r.failure) << r.what() << "\n" << r.err;
    if (!r.failure.empty()) return;
    EXPECT_EQ(r.signal->status, r.status) << r.what() << "\n" << r.err;
    EXPECT_FALSE(matches(r.err, "Assertion")) << r.what() << "\n" << r.err;
  }

  void SetUp() override {
    ProgramFixture::SetUp();
    char* path = realpath(KT_TEST_BUILD_PATH, nullptr);
    ASSERT_NE(nullptr, path);
    program_ = path;
    free(path);
  }

private:
  std::string program_;
  int runs_ = 0;
};

// Its cases wait out the quit's bound: a CTest entry of their own.
class SilentDisplay : public TerminateSignal {};

}  // namespace

TEST_F(TerminateSignal, AtAnyMomentOfStartUpEndsTheProgramAsOnceTheWindowIsUp) {
  std::vector<std::unique_ptr<Child>> up;
  std::vector<std::pair<const Signal*, int>> plan;
  for (const Signal& s : kSignals) plan.emplace_back(&s, -1);
  runAll(up, plan);
  double toWindowMs = 0;
  for (const auto& r : up) {
    expectEndedAsWithTheWindowUp(*r);
    if (r->caughtAt >= 0 && r->sentAt >= 0)
      toWindowMs = std::max(toWindowMs, r->sentAt - r->caughtAt);
  }
  ASSERT_GT(toWindowMs, 0);

  // Each signal at kMoments moments, the signals apart by equal parts of a
  // step, so that together they meet the phases more finely.
  plan.clear();
  const double stepMs = kSpan * double(toWindowMs) / (kMoments - 1);
  const int kinds = int(sizeof kSignals / sizeof kSignals[0]);
  for (int i = 0; i < kMoments; i++) {
    for (int k = 0; k < kinds; k++)
      plan.emplace_back(&kSignals[k], int((i + double(k) / kinds) * stepMs));
  }
  std::vector<std::unique_ptr<Child>> early;
  runAll(early, plan);
  for (const auto& r : early) expectEndedAsWithTheWindowUp(*r);
}

// With a line feed in its temporary directory's name GNUstep cannot reach its
// notification server: it waits for it with the window drawn, then raises. A
// signal meanwhile ends the program as once the window is up; without one, the
// exception ends it in one line naming it and status 1, never in an abort. The
// run without a signal goes first and waits out GNUstep's 10 s while the others
// run one after the other.
TEST_F(TerminateSignal, AStartThatGnustepBlocksEndsOnASignalOrWithTheExceptionsLine) {
  const int kUncaughtWaitMs = 60000;
  struct Case {
    const char* name;
    int signal;  // 0: none
    int status;
  } cases[] = {{"no signal", 0, 1}, {"SIGTERM", SIGTERM, 0}, {"SIGINT", SIGINT, 0}};
  kttest::PrivateXServer server;
  const std::string display = server.display();
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  // Kept for every run: a server that its last client leaves resets.
  xwindow::XWindowWatch watch(display.c_str());
  ASSERT_TRUE(watch.ok());
  std::unique_ptr<_XDisplay, int (*)(_XDisplay*)> asking(xwindow::openDisplay(display.c_str()),
                                                         XCloseDisplay);
  ASSERT_TRUE(asking);
  xclient::XWindowProcess owner(asking.get());
  ASSERT_TRUE(owner.known()) << "the server does not tell a window's process";
  std::vector<std::unique_ptr<kttest::ChildProcess>> programs;
  // A signalled run ended within the signal's wait.
  std::vector<bool> endedOnSignal;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = root() + "/blocked" + std::to_string(programs.size());
    Env env = privateDirs(dir);
    // Below the run's own, so that the daemons it starts are swept with the test's.
    const std::string tmp = dir + "/tmp/line\nfeed";
    makeDirs(tmp);
    env.insert(env.end(), {{"DISPLAY", display}, {"TMP", tmp}, {"TEMP", tmp}});
    programs.push_back(spawn({}, env));
    kttest::ChildProcess& program = *programs.back();
    ASSERT_GT(program.pid(), 0);
    // The earlier runs map windows of their own meanwhile.
    xwindow::MappedWindow window;
    do {
      ASSERT_TRUE(watch.waitForMap(kWindowWaitMs, kMinWindowSize, window)) << program.err();
    } while (owner.of(window.id) != program.pid());
    endedOnSignal.push_back(false);
    if (!c.signal) continue;
    program.signal(c.signal);
    endedOnSignal.back() = program.waitForExit(kExitWaitMs);
  }
  for (size_t i = 0; i < programs.size(); i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    kttest::ChildProcess& program = *programs[i];
    if ((c.signal && !endedOnSignal[i]) || !program.waitForExit(kUncaughtWaitMs)) {
      ADD_FAILURE() << "the program did not end";
      continue;
    }
    program.finishOutput(kExitWaitMs);
    EXPECT_EQ(c.status, program.status()) << program.err();
    if (!c.signal) {
      EXPECT_TRUE(
          matches(program.err(),
                  ("\n" + std::string(wyxtest::kErrorLineHead) +
                   "wyxpermissionscreator: Uncaught exception "
                   "NSInternalInconsistencyException: unable to contact GDNC server [^\n]*\n$")
                      .c_str()))
          << program.err();
    }
  }
}

// The display stops answering, as over a link that stalls, and a signal comes:
// with the loop waiting for input, where the quit the signal begins waits on the
// display, and during start-up, where the display is then lost too. One signal
// ends the program all the same, with its status, within the watchdog's bound.
// The server is continued and ended, whatever the outcome.
TEST_F(SilentDisplay, OneSignalEndsTheProgram) {
  struct Case {
    const char* name;
    // Frozen once the loop has answered pings, else once start-up makes its
    // first window.
    bool loopRuns;
    int signal;
    bool displayLost;  // the server ends after the signal
  } cases[] = {
      {"loop running, SIGTERM", true, SIGTERM, false},
      {"loop running, SIGINT", true, SIGINT, false},
      {"start-up, SIGTERM, display lost", false, SIGTERM, true},
  };
  int runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kttest::PrivateXServer server;
    const std::string display = server.display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    // Listening before the program starts. The test's own connections close
    // before the server stops: Xlib would wait on them forever.
    std::unique_ptr<xwindow::XWindowWatch> watch;
    if (!c.loopRuns) watch.reset(new xwindow::XWindowWatch(display.c_str()));
    ASSERT_TRUE(c.loopRuns || watch->ok());
    const std::string dir = root() + "/silent" + std::to_string(runs++);
    const std::string layoutFile = dir + "/layout.txt";
    Env env = privateDirs(dir);
    env.insert(env.end(), {{"DISPLAY", display}, {wyxtest::kLayoutFileEnv, layoutFile}});
    std::unique_ptr<kttest::ChildProcess> program = spawn({}, env);
    ASSERT_GT(program->pid(), 0);
    const bool due = c.loopRuns ? loopAnswers(display, layoutFile, *program)
                                : watch->waitForCreate(kWindowWaitMs);
    watch.reset();
    ASSERT_TRUE(due) << program->err();
    server.freeze();
    program->signal(c.signal);
    if (c.displayLost) server.stop();
    if (!program->waitForExit(kSilentExitWaitMs)) {
      ADD_FAILURE() << "the program did not end";
      continue;
    }
    program->finishOutput(kExitWaitMs);
    EXPECT_EQ(0, program->status()) << program->err();
  }
}
