// Log destinations that record what they receive, and a Log value for one scope.
#ifndef TESTING_LOGCAPTURE_H
#define TESTING_LOGCAPTURE_H

#include <string>
#include <vector>

#include "plat/Configuration.h"
#include "plat/LogDest.h"
#include "plat/LogParameter.h"
#include "plat/Mutex.h"
#include "plat/StringParameter.h"

namespace kttest {

class CaptureDest : public plat::LogDest {
public:
  struct Line {
    int level;
    std::string source;
    std::string text;
  };

  explicit CaptureDest(const char* name) : plat::LogDest(name) {}

  // Threads may write at the same time.
  void write(int level, const char* source, const char* text) override {
    plat::MutexLocker lock(mutex);
    lines.push_back(Line{level, source, text});
  }
  bool isReady() override { return ready; }

  std::vector<std::string> textsFrom(const std::string& source) {
    plat::MutexLocker lock(mutex);
    std::vector<std::string> out;
    for (const Line& l : lines)
      if (l.source == source) out.push_back(l.text);
    return out;
  }

  std::vector<Line> lines;
  bool ready = true;
  plat::Mutex mutex;
};

// Stores value as the Log parameter's value at a priority above the
// defaults, and removes it again at the end of the scope.
class ScopedLog {
public:
  static constexpr int kPriority = 50;
  explicit ScopedLog(const char* value) { plat::logParameter()->setParam(value, kPriority); }
  ~ScopedLog() { plat::logParameter()->unsetParam(kPriority, true); }
};

// Keeps, as "<level> <source>: <text>", what the named sources write at every
// level up to Debug while it exists; sources are a Log value's patterns, e.g.
// "openUrl".
class LogCapture : public plat::LogDest {
public:
  explicit LogCapture(const std::vector<std::string>& sources) : plat::LogDest(kName) {
    std::string value;
    for (const std::string& s : sources)
      value += (value.empty() ? "" : ",") + s + ":" + kName + ":100";
    plat::Configuration::global()->set("Log", value.c_str(), 0);
  }
  ~LogCapture() override { plat::Configuration::global()->set("Log", "", 0); }

  void write(int level, const char* source, const char* text) override {
    lines.push_back(std::to_string(level) + " " + source + ": " + text);
  }

  std::vector<std::string> lines;

private:
  static constexpr const char* kName = "testcapture";
};

}  // namespace kttest

#endif
