/*
 * Parses integers on top of the strtol family, adding the range and sign checks those functions
 * lack. Each type has one basic parser that reports failure by returning false, and the throwing
 * and whole-text forms are built on it, so a change to a basic parser reaches them all. On failure
 * parseInt leaves 0 in its result, while the other basic parsers leave the result as it was.
 */
#include "plat/num.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

const char kIntError[] = "Failed to parse integer";
const char kS64Error[] = "Failed to parse S64 integer";
const char kU64Error[] = "Failed to parse U64 integer";

// Keeps errno as the caller had it; the parsers read the library's own errno.
class ErrnoKeeper {
public:
  // The library sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // make a good value look out of range.
  ErrnoKeeper() : saved(errno) { errno = 0; }
  ~ErrnoKeeper() { errno = saved; }

private:
  int saved;
};

// strtoul and strtoull accept a minus sign and wrap the value: "-1" gives the largest unsigned
// number without any error, so the sign has to be looked for in the text.
bool hasMinus(const char* begin, const char* end) {
  return memchr(begin, '-', size_t(end - begin)) != nullptr;
}

template <class T, class Parser>
T throwing(const char** pos, int base, Parser parse, const char* error) {
  T v = 0;
  if (!parse(&v, pos, base)) throw BadNum(error);
  return v;
}

template <class T, class Parser>
T whole(const char* s, int base, Parser parse, const char* error) {
  const char* p = s;
  T v = 0;
  // A null s fails inside parse, before *p is read. Leading white space passes because the library
  // skips it, but "12 " is refused for the blank left over.
  if (!parse(&v, &p, base) || *p != '\0') throw BadNum(error);
  return v;
}

}  // namespace

bool parseInt(int* out, const char** pos, int base) {
  *out = 0;
  if (!pos || !*pos) return false;
  ErrnoKeeper keeper;
  char* end = nullptr;
  long v = strtol(*pos, &end, base);
  if (end == *pos) return false;
  *pos = end;
  // Where long has 64 bits, 3000000000 raises no ERANGE and is refused by the comparison with
  // INT_MAX; where it has 32 bits, ERANGE catches it.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = int(v);
  return true;
}

int parseIntOrThrow(const char** pos, int base) {
  return throwing<int>(pos, base, parseInt, kIntError);
}

int parseIntRange(const char* s, int base, const char* errText, int min, int max) {
  const char* p = s;
  int v = 0;
  if (!parseInt(&v, &p, base) || *p != '\0' || v < min || v > max)
    throw BadNum(errText ? errText : kIntError);
  return v;
}

bool parseUInt(unsigned* out, const char** pos, int base) {
  if (!pos || !*pos) return false;
  ErrnoKeeper keeper;
  const char* start = *pos;
  char* end = nullptr;
  unsigned long v = strtoul(start, &end, base);
  if (end == start) return false;
  *pos = end;
  if (errno == ERANGE || v > UINT_MAX || hasMinus(start, end)) return false;
  *out = unsigned(v);
  return true;
}

unsigned parseUIntOrThrow(const char** pos, int base) {
  return throwing<unsigned>(pos, base, parseUInt, kIntError);
}

unsigned parseUIntRange(const char* s, int base, const char* errText, unsigned min, unsigned max) {
  const char* p = s;
  unsigned v = 0;
  if (!parseUInt(&v, &p, base) || *p != '\0' || v < min || v > max)
    throw BadNum(errText ? errText : kIntError);
  return v;
}

bool parseS64(long long* out, const char** pos, int base) {
  if (!pos || !*pos) return false;
  ErrnoKeeper keeper;
  char* end = nullptr;
  long long v = strtoll(*pos, &end, base);
  if (end == *pos) return false;
  *pos = end;
  if (errno == ERANGE && (v == LLONG_MIN || v == LLONG_MAX)) return false;
  *out = v;
  return true;
}

long long parseS64OrThrow(const char** pos, int base) {
  return throwing<long long>(pos, base, parseS64, kS64Error);
}

long long parseS64Whole(const char* s, int base) {
  return whole<long long>(s, base, parseS64, kS64Error);
}

bool parseU64(unsigned long long* out, const char** pos, int base) {
  if (!pos || !*pos) return false;
  ErrnoKeeper keeper;
  const char* start = *pos;
  char* end = nullptr;
  unsigned long long v = strtoull(start, &end, base);
  if (end == start) return false;
  *pos = end;
  if (errno == ERANGE && (v == 0 || v == ULLONG_MAX)) return false;
  if (hasMinus(start, end)) return false;
  *out = v;
  return true;
}

unsigned long long parseU64OrThrow(const char** pos, int base) {
  return throwing<unsigned long long>(pos, base, parseU64, kU64Error);
}

unsigned long long parseU64Whole(const char* s, int base) {
  return whole<unsigned long long>(s, base, parseU64, kU64Error);
}

bool parseDecimalId(const char* s, unsigned* out) {
  if (!s || !*s) return false;
  // Checked before parsing, because strtoul itself would skip blanks and accept a sign.
  for (const char* p = s; *p; p++)
    if (*p < '0' || *p > '9') return false;
  const char* pos = s;
  return parseUInt(out, &pos, 10) && *pos == '\0';
}

}  // namespace plat
