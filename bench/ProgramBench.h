// What the whole-program benchmarks share: the measured programs' private GNUstep
// directories (so that the daemons they start are the benchmark's, ended with
// it), the X display held open, the runs asked for, and starting a program there.
#ifndef BENCH_PROGRAMBENCH_H
#define BENCH_PROGRAMBENCH_H

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/TempDir.h"
#include "testing/platform/ChildProcess.h"
#include "testing/platform/PrivateGnustep.h"
#include "testing/xwindow/XWindowWatch.h"

namespace bench {

// The application's main window and the hand-written copy of it, by title; the least size
// each way that tells it from the small helper windows GNUstep maps first.
const char kWindowTitle[] = "Wyx Ruzudevuvad Uzederu";
const int kMinWindowSize = 300;
// Under callgrind a program runs some fifty times slower: how long it is waited for.
const int kCountedTimeoutMs = 600000;

// How long a measured program's window is waited for, and then its being quiet: its event
// loop answers kQuietPings _NET_WM_PING messages in a row, kPingGapMs apart, each within
// kQuietMs (kCountedQuietMs under callgrind).
const int kMapTimeoutMs = 60000;
const int kQuietTimeoutMs = 600000;
const int kQuietMs = 20;
const int kQuietPings = 3;
const int kPingGapMs = 5;
const int kCountedQuietMs = 500;

// A part of a window, from its top left.
struct WindowArea {
  int x, y, width, height;
};
// Where the main window (667 x 759 at the default text size and ppmm) has the "Refresh
// Users && Groups" button, a row of the list, and the list inside its frame, from its
// top left, in both programs' windows.
const int kRefreshX = 420, kRefreshFromBottom = 130;
const int kListX = 300, kListY = 100;
const WindowArea kListArea = {20, 47, 540, 98};

const int kLeftButton = 1;
// A press and release at one instant is lost on GNUstep's button: held as a hand holds it.
const int kClickHoldMs = 20;
// Held longer for a slowed-down program, which is to read the press before the release.
const int kCountedHoldMs = 1000;

// GNUstep refuses a temporary directory that others may enter.
const mode_t kPrivateDirMode = 0700;

// A measured program: the application or its hand-written anchor.
struct Program {
  const char* name;
  const char* path;
};

class ProgramBench {
public:
  // "<name> [runs ...]": runs is argv[1], else defaultRuns. Check ready().
  ProgramBench(const char* name, int argc, char** argv, int defaultRuns);
  // Ends the daemons the measured programs started.
  ~ProgramBench();
  ProgramBench(const ProgramBench&) = delete;
  ProgramBench& operator=(const ProgramBench&) = delete;

  // False when there is no display or no private directory; it said why.
  bool ready() const { return ready_; }
  int runs() const { return runs_; }
  // The measured programs' GNUstep directories.
  const kttest::PrivateGnustep& gnustep() const { return *gnustep_; }
  // Starts program in the private directories, its output discarded (GNUstep's
  // noise without a window manager would bury the figures); extra replaces or adds
  // variables.
  std::unique_ptr<kttest::ChildProcess> start(const std::string& program,
                                              const std::vector<std::string>& args,
                                              const kttest::Env& extra = kttest::Env()) const;
  // Ends it with SIGTERM, killing it when stuck after timeoutMs, and says so.
  void end(kttest::ChildProcess& program, const char* what, int timeoutMs = kEndTimeoutMs) const;
  // Says "<name>: <message>" on standard error; the status to exit with.
  int fail(const std::string& message) const;

  // SIGTERM and SIGINT kill every program started (valgrind with its counted one), and one
  // started after them at once, so that every wait for one ends; the benchmark then
  // starts nothing more, ends the daemons and removes its directories as at any end, and
  // finally ends on the signal (run). 0 until one came.
  static int stopSignal();
  // The sizes asked for: argv[2] on, else defaults.
  static std::vector<int> sizes(int argc, char** argv, const std::vector<int>& defaults);
  // Runs benchmark(argc, argv), whose ProgramBench is gone when it returns, and then
  // ends the process on the signal that stopped it, if any; else the status to exit with.
  static int run(int (*benchmark)(int, char**), int argc, char** argv);
  // What a benchmark stopped by signal sig says.
  static std::string stoppedText(int sig);

  static const int kEndTimeoutMs = 5000;

private:
  // After the ProgramBench is gone: ends the process on the signal that stopped it, if any.
  static void endOnStopSignal();

  const char* name_;
  int runs_;
  // Held open for the whole run: an X server started without -noreset (as
  // xvfb-run starts it) resets when its last client goes, and refuses the next
  // connection while it does.
  xwindow::XWindowWatch keeper_;
  std::unique_ptr<kttest::TempDir> dir_;
  std::unique_ptr<kttest::PrivateGnustep> gnustep_;
  bool ready_ = false;
};

}  // namespace bench

#endif
