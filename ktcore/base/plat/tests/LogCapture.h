// Test helpers: a destination that records what it receives, and a Log value
// set for one scope.
#ifndef PLAT_TESTS_LOGCAPTURE_H
#define PLAT_TESTS_LOGCAPTURE_H

#include <string>
#include <vector>

#include "plat/LogDest.h"
#include "plat/LogParameter.h"
#include "plat/Mutex.h"
#include "plat/StringParameter.h"

namespace plat {
namespace test {

class CaptureDest : public LogDest {
public:
  struct Line {
    int level;
    std::string source;
    std::string text;
  };

  explicit CaptureDest(const char* name) : LogDest(name) {}

  // Threads may write at the same time.
  void write(int level, const char* source, const char* text) override {
    MutexLocker lock(mutex);
    lines.push_back(Line{level, source, text});
  }
  bool isReady() override { return ready; }

  std::vector<std::string> textsFrom(const std::string& source) {
    MutexLocker lock(mutex);
    std::vector<std::string> out;
    for (const Line& l : lines)
      if (l.source == source) out.push_back(l.text);
    return out;
  }

  std::vector<Line> lines;
  bool ready = true;
  Mutex mutex;
};

// Stores value as the Log parameter's value at a priority above the
// defaults, and removes it again at the end of the scope.
class ScopedLog {
public:
  static constexpr int kPriority = 50;
  explicit ScopedLog(const char* value) { logParameter()->setParam(value, kPriority); }
  ~ScopedLog() { logParameter()->unsetParam(kPriority, true); }
};

}  // namespace test
}  // namespace plat

#endif
