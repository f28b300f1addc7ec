// Shared fixtures of the loc tests: the messages of the "Localize" log source
// and C library locales built for the tests.
#ifndef LOC_TESTS_TESTSUPPORT_H
#define LOC_TESTS_TESTSUPPORT_H

#include <string>
#include <vector>

namespace loctest {

struct LogLine {
  int level;
  std::string text;
};

// Every message written on "Localize" (all levels) since the last clear().
class LogCapture {
public:
  static LogCapture& instance();
  void clear();
  std::vector<LogLine> lines() const;
  // The messages that contain part.
  int count(const std::string& part) const;
  bool has(const std::string& part) const { return count(part) > 0; }
};

// Builds de_DE (ISO-8859-1), de_DE.UTF-8, fr_QF (French, ISO-8859-1 only) and
// fr_DE.UTF-8 (French texts, German region) with localedef once per process
// into a scratch directory and puts it first on LOCPATH. The names that must
// exist in one form only are names no system has, so the machine's own
// locales cannot add the other form.
// False when localedef is unavailable.
bool buildTestLocales();

// A locale name no other call (and no system) uses, "ta_QA" first: the store
// keeps what it loaded for the life of the process, so a test that must find
// a locale not loaded yet takes a fresh one on every run.
std::string uniqueLocale();

// A fresh scratch directory below the test's temporary area.
std::string makeTempDir();
void writeFile(const std::string& path, const std::string& content);

}  // namespace loctest

#endif
