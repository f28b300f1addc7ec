// C-string utilities. Null is accepted everywhere as stated per function.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "plat/String.h"

namespace plat {

const std::set<String> emptyStringSet;

namespace {

const uint64_t kFnvOffset = 0xcbf29ce484222325ull;
const uint64_t kFnvPrime = 0x100000001b3ull;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// The caller owns the copy and releases it with delete[]. A negative maxLen copies the whole text.
char* strDup(const char* s, int maxLen) {
  if (!s) return nullptr;
  int n = strNLen(s, maxLen);
  char* copy = new char[size_t(n) + 1];
  memcpy(copy, s, size_t(n));
  copy[n] = '\0';
  return copy;
}

int strNLen(const char* s, int maxLen) {
  if (!s) return 0;
  if (maxLen < 0) return int(strlen(s));
  // The search ends at maxLen bytes, so s needs no terminator when it is at least that long.
  const void* nul = memchr(s, 0, size_t(maxLen));
  return nul ? int(static_cast<const char*>(nul) - s) : maxLen;
}

int strLen(const char* s) { return s ? int(strlen(s)) : 0; }

// Returns the full length of src even when less was stored, so a result of size or more tells of a
// cut: "hello" into a size of 4 stores "hel" and returns 5. With a null dst it only measures.
int strCopy(char* dst, const char* src, int size) {
  int full = strLen(src);
  if (!dst || size < 1) return full;
  int n = full < size - 1 ? full : size - 1;
  if (n > 0) memmove(dst, src, size_t(n));
  dst[n] = '\0';
  return full;
}

// The copy comes from malloc, so it is released with free, unlike that of strDup.
char* strDupMalloc(const char* s) {
  if (!s) return nullptr;
  size_t n = strlen(s) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (!copy) throw std::bad_alloc();
  memcpy(copy, s, n);
  return copy;
}

int strCmp(const char* a, const char* b) {
  // Null equals only null and sorts before every text, the empty one included.
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  // Compared as unsigned, so bytes of 0x80 and above sort after ASCII whatever the sign of char.
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x && *x == *y) ++x, ++y;
  return int(*x) - int(*y);
}

bool startsWith(const char* s, const char* prefix) {
  if (!prefix) return true;
  // A null text is treated as empty, so only an empty prefix matches it.
  if (!s) return *prefix == '\0';
  return strncmp(s, prefix, strlen(prefix)) == 0;
}

bool startsWithNoCase(const char* s, const char* prefix) {
  if (!prefix) return true;
  if (!s) return *prefix == '\0';
  return strncasecmp(s, prefix, strlen(prefix)) == 0;
}

bool endsWith(const char* s, const char* suffix) {
  if (!suffix) return true;
  if (!s) return *suffix == '\0';
  size_t n = strlen(s), m = strlen(suffix);
  // The length test comes first, since s + n - m would point before s for a longer suffix.
  return m <= n && strncmp(s + n - m, suffix, m) == 0;
}

bool endsWithNoCase(const char* s, const char* suffix) {
  if (!suffix) return true;
  if (!s) return *suffix == '\0';
  size_t n = strlen(s), m = strlen(suffix);
  return m <= n && strncasecmp(s + n - m, suffix, m) == 0;
}

// 64-bit FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2^64. Null
// and the empty text both give the starting value.
uint64_t strHash(const char* s) {
  uint64_t h = kFnvOffset;
  if (!s) return h;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    h ^= *p;
    h *= kFnvPrime;
  }
  return h;
}

bool strContainsChar(const char* begin, const char* end, char c) {
  if (!begin) return false;
  // A NUL ends the search before end is reached, and it is never compared, so looking for a c of 0
  // gives false.
  for (const char* p = begin; p < end && *p; ++p)
    if (*p == c) return true;
  return false;
}

char* strCaseStr(char* haystack, const char* needle) {
  if (!haystack || !needle || !*needle) return haystack;
  return strcasestr(haystack, needle);
}

// Compacts in place: out never runs ahead of p, so each byte is read before its place is written.
void removeChars(char* s, const char* chars) {
  if (!s || !chars) return;
  char* out = s;
  for (const char* p = s; *p; ++p)
    if (!strchr(chars, *p)) *out++ = *p;
  *out = '\0';
}

bool hasNonSpace(const char* s) {
  if (!s) return false;
  for (; *s; ++s)
    if (!isBlank(*s)) return true;
  return false;
}

void trimLeft(char* s) {
  if (!s) return;
  char* p = s;
  while (isBlank(*p)) ++p;
  // The extra byte moves the terminator along; the ranges overlap, hence memmove.
  if (p != s) memmove(s, p, strlen(p) + 1);
}

void trimRight(char* s) {
  if (!s) return;
  size_t n = strlen(s);
  while (n > 0 && isBlank(s[n - 1])) --n;
  s[n] = '\0';
}

// Puts sep between groups of n bytes, counted from the left and with none at either end: "abcde"
// with n = 2 and ':' becomes "ab:cd:e".
void insertEvery(String& s, char sep, int n) {
  if (n == 0) return;
  int len = s.length();
  // The longest result, at n = 1, has len - 1 separators, so twice the length plus the NUL is
  // enough.
  char* out = new char[size_t(len) * 2 + 1];
  int o = 0;
  for (int i = 0; i < len; ++i) {
    if (i > 0 && i % n == 0) out[o++] = sep;
    out[o++] = s.buf[i];
  }
  out[o] = '\0';
  s.adopt(out);
}

String& toUpperAscii(String& s) {
  for (char* p = s.buf; p && *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
  return s;
}

String& toLowerAscii(String& s) {
  for (char* p = s.buf; p && *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
  return s;
}

String& toUpper(String& s) {
  // toupper takes only unsigned char values or EOF, hence the cast. The result depends on the C
  // locale, unlike that of toUpperAscii.
  for (char* p = s.buf; p && *p; ++p) *p = char(toupper((unsigned char)*p));
  return s;
}

String& toLower(String& s) {
  for (char* p = s.buf; p && *p; ++p) *p = char(tolower((unsigned char)*p));
  return s;
}

// Items keep the order in which they were first added; each call compares against the list from
// its start.
void addUnique(std::vector<String>& list, const char* s) {
  String wanted(s);
  for (const String& item : list)
    if (item == wanted) return;
  list.push_back(std::move(wanted));
}

}  // namespace plat
