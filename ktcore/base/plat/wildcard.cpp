/*
 * Matches text against a pattern by walking both a byte at a time; at a star, matchFrom() calls
 * itself on the pattern behind it, trying each possible start in the rest of the text.
 */
#include "plat/wildcard.h"

#include <cctype>

namespace plat {

namespace {

bool sameByte(char a, char b, bool caseSensitive) {
  if (caseSensitive) return a == b;
  return tolower((unsigned char)a) == tolower((unsigned char)b);
}

bool matchFrom(const char* p, const char* t, bool caseSensitive) {
  for (;;) {
    if (!*t) {
      while (*p == '*') ++p;
      return !*p;
    }
    if (!*p) return false;
    if (*p == '*') {
      while (*p == '*') ++p;  // a run of stars matches what one star matches
      // The scan includes the closing NUL, so a trailing star can match nothing.
      for (const char* rest = t;; ++rest) {
        if (matchFrom(p, rest, caseSensitive)) return true;
        if (!*rest) return false;
      }
    }
    if (!sameByte(*p, *t, caseSensitive)) return false;
    ++p, ++t;
  }
}

}  // namespace

bool wildcardMatch(const char* pattern, const char* text, bool caseSensitive) {
  if (!pattern || !text) return false;
  return matchFrom(pattern, text, caseSensitive);
}

}  // namespace plat
