// One parsed element of the Log parameter's value.
#ifndef PLAT_LOGELEMENT_H
#define PLAT_LOGELEMENT_H

#include "plat/String.h"

namespace plat {

class LogDest;

// One "<pattern>:<destination>:<level>" element of the Log value. Parsing
// reports a bad element on standard error (never through logging) unless
// quiet: a value is read again after it was applied, and said once.
class LogElement {
public:
  explicit LogElement(const char* text, bool quiet = false);
  LogElement(const LogElement&) = delete;
  LogElement& operator=(const LogElement&) = delete;

  bool isValid() const { return level >= 0 && dest != nullptr; }
  const char* text() const { return text_.c_str(); }

  const char* pattern;
  const char* destName;
  const char* levelText;  // null when the element has fewer than two ':'
  int level;              // -1 while invalid
  LogDest* dest;

private:
  void parse(bool quiet);

  String text_;
  String copy_;  // cut into pattern, destName and levelText
};

}  // namespace plat

#endif
