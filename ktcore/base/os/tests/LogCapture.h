// A log destination that keeps what the named sources write, for one test.
#ifndef OS_TESTS_LOGCAPTURE_H
#define OS_TESTS_LOGCAPTURE_H

#include <string>
#include <vector>

#include "plat/Configuration.h"
#include "plat/LogDest.h"

class LogCapture : public plat::LogDest {
 public:
  // sources: a Log value's patterns, e.g. "openUrl"; every level up to Debug.
  explicit LogCapture(const std::vector<std::string>& sources) : plat::LogDest("ostest") {
    std::string value;
    for (const std::string& s : sources)
      value += (value.empty() ? "" : ",") + s + ":ostest:100";
    plat::Configuration::global()->set("Log", value.c_str(), 0);
  }
  ~LogCapture() override { plat::Configuration::global()->set("Log", "", 0); }

  void write(int level, const char* source, const char* text) override {
    lines.push_back(std::to_string(level) + " " + source + ": " + text);
  }

  std::vector<std::string> lines;
};

#endif
