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

// Builds de_DE (ISO-8859-1), de_DE.UTF-8, fr_FR (ISO-8859-1 only) and
// fr_DE.UTF-8 (French texts, German region) with
// localedef once per process into a scratch directory and points LOCPATH at it.
// False when localedef is unavailable.
bool buildTestLocales();

// A fresh scratch directory below the test's temporary area.
std::string makeTempDir();
void writeFile(const std::string& path, const std::string& content);

}  // namespace loctest

#endif
