// The sweep for processes a run left behind (GNUstep's gdnc and gpbs outlive the
// program that started them): those that carry the run's mark in their
// environment. The same sweep as the scripts' (scripts/end-marked.sh).
#ifndef TESTING_PLATFORM_MARKEDPROCESSES_H
#define TESTING_PLATFORM_MARKEDPROCESSES_H

#include <string>

namespace kttest {

// Asks every other process whose environment holds name=value, or
// name=value/... (a path below value), to end, and waits up to timeoutMs for
// them; those still there then are killed. False when some had to be, or the
// sweep could not run; report then says which.
bool endMarkedProcesses(const std::string& name, const std::string& value, int timeoutMs,
                        std::string* report = nullptr);

}  // namespace kttest

#endif
