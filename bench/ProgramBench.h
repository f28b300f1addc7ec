// What the whole-program benchmarks share: the measured programs' private GNUstep
// directories (so that the daemons they start are the benchmark's, ended with
// it), the X display held open, the runs asked for, and starting a program there.
#ifndef BENCH_PROGRAMBENCH_H
#define BENCH_PROGRAMBENCH_H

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
  // finally ends on the signal (endOnStopSignal). 0 until one came.
  static int stopSignal();
  // After the ProgramBench is gone: ends the process on the signal that stopped it, if any.
  static void endOnStopSignal();

  static const int kEndTimeoutMs = 5000;

private:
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
