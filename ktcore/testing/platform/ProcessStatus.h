// What the kernel says of a process a test or a benchmark started: a field of
// /proc/<pid>/status, such as its memory.
#ifndef TESTING_PLATFORM_PROCESSSTATUS_H
#define TESTING_PLATFORM_PROCESSSTATUS_H

#include <sys/types.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace kttest {

// One field of /proc/<pid>/status ("VmHWM:", "VmRSS:") in KiB; -1 when unknown.
inline long statusKb(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  size_t n = strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return atol(line.c_str() + n);
  return -1;
}

}  // namespace kttest

#endif
