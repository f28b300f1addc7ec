/*
 * Supplies the loc tests with captured log messages, scratch directories and C library locales. A
 * single capture destination, made on first use, collects the log lines, and LogCapture reads and
 * clears them under its mutex. buildTestLocales fills a directory from makeTempDir and changes
 * LOCPATH for the whole process, so it must run before a test asks for one of its locales.
 */
#include "testSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "plat/Mutex.h"
#include "plat/LogParameter.h"
#include "plat/StringParameter.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace loctest {

namespace {

const int kCapturePriority = 90;

// Never deleted, so that it still exists for code that logs during static destruction.
kttest::CaptureDest& dest() {
  static kttest::CaptureDest* d = [] {
    kttest::CaptureDest* c = new kttest::CaptureDest("loctest");
    plat::logParameter()->setParam("Localize:loctest:1000", kCapturePriority);
    return c;
  }();
  return *d;
}

}  // namespace

// Calling dest() here creates the destination, so a test must use instance() before the messages
// it wants to see are written.
LogCapture& LogCapture::instance() {
  dest();
  static LogCapture capture;
  return capture;
}

void LogCapture::clear() {
  plat::MutexLocker lock(dest().mutex);
  dest().lines.clear();
}

// Returns a copy, so callers can go through it without holding the lock. Lines from other sources
// are filtered out here but stay in the destination until clear.
std::vector<LogLine> LogCapture::lines() const {
  plat::MutexLocker lock(dest().mutex);
  std::vector<LogLine> out;
  for (const kttest::CaptureDest::Line& l : dest().lines)
    if (l.source == "Localize") out.push_back(LogLine{l.level, l.text});
  return out;
}

// Counts messages, not occurrences: a message containing part twice adds one.
int LogCapture::count(const std::string& part) const {
  int n = 0;
  for (const LogLine& l : lines())
    if (l.text.find(part) != std::string::npos) n++;
  return n;
}

// Call 0 gives "ta_QA", call 25 "tz_QA" and call 26 "ta_QB"; the 26 * 26 = 676 combinations are
// distinct before the sequence starts over.
std::string uniqueLocale() {
  static int next = 0;
  const int kLetters = 26;
  int n = next++;
  std::string name = "t";
  name += char('a' + n % kLetters);
  name += "_Q";
  name += char('A' + n / kLetters % kLetters);
  return name;
}

std::string makeTempDir() {
  // The store keeps the directories it was given after a test ends; they stay
  // until exit, so no later test finds one vanished.
  static std::vector<std::unique_ptr<kttest::TempDir>>* dirs =
      new std::vector<std::unique_ptr<kttest::TempDir>>();
  dirs->push_back(std::make_unique<kttest::TempDir>("loctest"));
  return dirs->back()->path();
}

// Replaces an existing file. If the path cannot be opened, nothing is written and the caller is
// not told.
void writeFile(const std::string& path, const std::string& content) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);
}

// The result is computed once and kept, so a failure is not retried by later calls.
bool buildTestLocales() {
  static bool built = [] {
    std::string dir = makeTempDir();
    if (dir.empty()) return false;
    struct Def {
      const char* source;
      const char* charmap;
      const char* name;
    };
    const Def defs[] = {{"de_DE", "ISO-8859-1", "de_DE"},
                        {"de_DE", "UTF-8", "de_DE.UTF-8"},
                        {"fr_FR", "ISO-8859-1", "fr_QF"},
                        {"fr_FR", "UTF-8", "fr_DE.UTF-8"},
                        // Under a name no system has: found only through LOCPATH.
                        {"de_DE", "UTF-8", "de_QF.UTF-8"}};
    for (const Def& d : defs) {
      std::string cmd = std::string("localedef -i ") + d.source + " -f " + d.charmap + " " + dir +
                        "/" + d.name + " >/dev/null 2>&1";
      // localedef warns (and exits non-zero) about harmless charmap gaps.
      if (system(cmd.c_str()) == -1) return false;
      // The presence of the output decides, not the exit status. One missing locale fails the
      // whole build, with LOCPATH still unchanged.
      if (access((dir + "/" + d.name).c_str(), F_OK) != 0) return false;
    }
    // Ahead of any LOCPATH given, which may stand in for the system's locales.
    const char* given = getenv("LOCPATH");
    // With LOCPATH "/a" the result is "<dir>:/a"; unset or empty, it is the directory alone,
    // without a trailing colon.
    std::string path = given && *given ? dir + ":" + given : dir;
    setenv("LOCPATH", path.c_str(), 1);
    return true;
  }();
  return built;
}

}  // namespace loctest
