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
  // Ends it with SIGTERM, killing it when stuck, and says so.
  void end(kttest::ChildProcess& program, const char* what) const;
  // Says "<name>: <message>" on standard error; the status to exit with.
  int fail(const std::string& message) const;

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
