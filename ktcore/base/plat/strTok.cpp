// Destructive tokenizers: delimiters are overwritten with NUL; the position is
// the caller's variable and becomes null when the text is used up.
#include <cstring>

#include "plat/String.h"

namespace plat {

namespace {

// Finds the next delimiter at or after s and its length; null when none.
struct CharDelim {
  char c;
  // strchr would find the terminating NUL for a c of 0, so a zero delimiter counts as none and the
  // whole rest is one token.
  char* find(char* s) const { return c ? strchr(s, c) : nullptr; }
  size_t runAt(const char* s) const { return c && *s == c ? 1 : 0; }
};

struct AnyDelim {
  const char* set;
  char* find(char* s) const { return set && *set ? strpbrk(s, set) : nullptr; }
  // *s is tested first because strchr also finds the NUL that ends set, which would carry
  // skipDelims past the end of the text.
  size_t runAt(const char* s) const { return *s && set && strchr(set, *s) ? 1 : 0; }
};

struct StrDelim {
  const char* sep;
  size_t len;
  // strstr finds an empty separator at s itself, which would yield empty tokens without end.
  char* find(char* s) const { return len ? strstr(s, sep) : nullptr; }
  size_t runAt(const char* s) const { return len && strncmp(s, sep, len) == 0 ? len : 0; }
};

template <class Delim>
char* skipDelims(char* s, const Delim& d) {
  for (size_t n; (n = d.runAt(s)) > 0;) s += n;
  return s;
}

// Ends the token in place and moves *pos behind the delimiter. "a,,b" gives "a", "" and "b", or
// with skipRuns "a" and "b"; a trailing delimiter gives a last empty token only without skipRuns.
template <class Delim>
char* nextToken(char** pos, const Delim& d, size_t delimLen, bool skipRuns, char* foundDelim) {
  if (foundDelim) *foundDelim = '\0';
  char* s = *pos;
  if (!s) return nullptr;
  if (skipRuns) {
    s = skipDelims(s, d);
    if (!*s) {
      *pos = nullptr;
      return nullptr;
    }
  }
  char* hit = d.find(s);
  if (!hit) {
    *pos = nullptr;
    return s;
  }
  // Must be read before the NUL overwrites it. It stays NUL for a token ended by the end of the
  // text.
  if (foundDelim) *foundDelim = *hit;
  *hit = '\0';
  char* next = hit + delimLen;
  if (skipRuns) {
    next = skipDelims(next, d);
    // Trailing delimiters end the walk with this token, so *pos is null already and a loop on it
    // makes no extra call.
    if (!*next) next = nullptr;
  }
  *pos = next;
  return s;
}

}  // namespace

char* strTok(char** pos, char delim, bool skipRuns) {
  return nextToken(pos, CharDelim{delim}, 1, skipRuns, nullptr);
}

char* strTokAny(char** pos, const char* delims, char* foundDelim, bool skipRuns) {
  return nextToken(pos, AnyDelim{delims}, 1, skipRuns, foundDelim);
}

char* strTokStr(char** pos, const char* sep, bool skipRuns) {
  size_t len = sep ? strlen(sep) : 0;
  return nextToken(pos, StrDelim{sep, len}, len, skipRuns, nullptr);
}

// Takes pieces from the right: "a.b.c" gives "c", then "b", then "a" with *pos set to null. Until
// then *pos stays at the start of the shortened text.
char* strTokLast(char** pos, char c) {
  char* s = *pos;
  if (!s) return nullptr;
  char* last = c ? strrchr(s, c) : nullptr;
  if (!last) {
    *pos = nullptr;
    return s;
  }
  *last = '\0';
  return last + 1;
}

void addSplitToSet(const char* s, std::set<String>& out, char sep) {
  if (!s) return;
  // The tokenizer writes into its text, so it works on a copy. Empty fields are kept: "a,,b" adds
  // "" as well.
  String copy(s);
  char* pos = copy.buf;
  while (pos) out.insert(String(strTok(&pos, sep, false)));
}

std::set<String> splitToSet(const char* s, char sep) {
  std::set<String> out;
  addSplitToSet(s, out, sep);
  return out;
}

}  // namespace plat
