/*
 * Runs the sweep script as a child process and turns its exit status and output into a result and
 * a report.
 */
#include "testing/platform/MarkedProcesses.h"

#include "testing/platform/ChildProcess.h"

namespace kttest {

namespace {
const char kSweep[] = KT_SOURCE_DIR "/scripts/end-marked.sh";
// The sweep's own time beyond the processes' (reading /proc).
const int kSweepMs = 10000;
}  // namespace

bool endMarkedProcesses(const std::string& name, const std::string& value, int timeoutMs,
                        std::string* report) {
  ChildSpec spec;
  spec.program = kSweep;
  spec.args = {name, value, std::to_string(timeoutMs)};
  spec.env = currentEnvironment(Env());
  ChildProcess sweep(spec);
  // The script has timeoutMs for the processes, so waiting longer here lets it finish its own work
  // and report.
  bool ended = sweep.waitForExit(timeoutMs + kSweepMs);
  sweep.finishOutput(kSweepMs);
  if (ended && sweep.status() == 0) return true;
  if (report) *report = ended ? sweep.out() + sweep.err() : std::string(kSweep) + " did not end";
  return false;
}

}  // namespace kttest
