// What the whole-program benchmarks share: the measured programs' private GNUstep
// directories, the X display held open, the runs asked for, and starting a
// program there.
#ifndef BENCH_PROGRAMBENCH_H
#define BENCH_PROGRAMBENCH_H

#include <memory>
#include <string>
#include <vector>

#include "testing/xwindow/XWindowWatch.h"
#include "testing/platform/ChildProcess.h"

namespace bench {

// GNUstep's temporary directory (TEMP/TMP, where its daemons register), the
// user directories and a configuration file for the measured programs, so that
// the daemons they start are the benchmark's, ended with it, and those of other
// programs on the machine change nothing.
class PrivateGnustep {
public:
  explicit PrivateGnustep(const char* name);
  ~PrivateGnustep();
  PrivateGnustep(const PrivateGnustep&) = delete;
  PrivateGnustep& operator=(const PrivateGnustep&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // The variables a measured program runs with.
  kttest::Env env() const;
  // Ends the daemons (gdnc, gpbs) that the programs started, and waits for them.
  void endDaemons() const;
  // Empties the user directories and the temporary directory, as on a first start.
  void emptyHome() const;

private:
  bool writeConfig() const;

  std::string path_, tmp_, home_, config_;
};

class ProgramBench {
public:
  // "<name> [runs ...]": runs is argv[1], else defaultRuns. Check ready().
  ProgramBench(const char* name, int argc, char** argv, int defaultRuns);
  ProgramBench(const ProgramBench&) = delete;
  ProgramBench& operator=(const ProgramBench&) = delete;

  // False when there is no display or no private directory; it said why.
  bool ready() const { return ready_; }
  int runs() const { return runs_; }
  const PrivateGnustep& gnustep() const { return gnustep_; }
  // Starts program in the private directories, its output discarded (GNUstep's
  // noise without a window manager would bury the figures).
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
  PrivateGnustep gnustep_;
  bool ready_ = false;
};

}  // namespace bench

#endif
