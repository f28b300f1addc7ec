/*
 * Builds and edits one NUL-terminated heap text; buf is null while nothing has been stored. The
 * length is not kept but measured up to the terminator, so each edit must leave one behind. Room
 * comes from grow or growKeepingOld, which may swap the buffer; append, replace and
 * appendReplacing therefore first turn pointers into their own text into an offset or a private
 * copy. replaceAll, wrap and the expanding constructor build the result aside and then take it
 * over. takeBuf and takeString give the buffer away and leave the builder empty and reusable.
 */
#include "plat/DString.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plat/Assert.h"
#include "plat/Exception.h"
#include "plat/utf8.h"
#include "rdr/MemOutStream.h"

namespace plat {

namespace {

const int kMinCapacity = 8;
const int kMaxPowerOfTwo = 1 << 30;
// vsnprintf errors do not depend on the room given; a few retries are enough.
const int kMaxFormatErrors = 3;

// A text of more than INT_MAX bytes is treated like an exhausted heap.
[[noreturn]] void textTooLong() {
  fputs("DString: text too long\n", stderr);
  abort();
}

// Adds in long long so the int range cannot overflow, and ends the process at INT_MAX. A result is
// thus at most INT_MAX - 1.
int checkedSum(long long a, long long b) {
  long long sum = a + b;
  if (sum >= INT_MAX) textTooLong();
  return int(sum);
}

int saturatingDouble(int n) { return n > INT_MAX / 2 ? INT_MAX : (n < 1 ? 1 : n * 2); }

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

DString::DString(const char* fmt, ...) noexcept : buf(nullptr), cap(0) {
  va_list args;
  va_start(args, fmt);
  vappendf(fmt, args);
  va_end(args);
}

DString::DString(const DString& other) noexcept : buf(nullptr), cap(0) { *this = other; }

DString::~DString() { delete[] buf; }

DString& DString::operator=(const DString& other) noexcept {
  if (this == &other) return *this;
  delete[] buf;
  buf = nullptr;
  cap = 0;
  if (!other.buf) return *this;
  // The source capacity need not be a power of two, as fixUtf8 sets an exact one; 13 becomes 16
  // here. The text and its terminator fit, since they fit the source.
  int n = roundCapacity(other.cap);
  buf = new char[n];
  cap = n;
  memcpy(buf, other.buf, strlen(other.buf) + 1);
  return *this;
}

DString& DString::operator=(DString&& other) noexcept {
  if (this != &other) {
    delete[] buf;
    buf = other.buf;
    cap = other.cap;
    other.buf = nullptr;
    other.cap = 0;
  }
  return *this;
}

String DString::format(const char* fmt, ...) {
  DString d;
  va_list args;
  va_start(args, fmt);
  d.vappendf(fmt, args);
  va_end(args);
  return d.takeString();
}

// For example 5 gives 8, 9 gives 16 and 16 stays 16. Above 2^30 another doubling would overflow
// int, so the result is INT_MAX.
int DString::roundCapacity(int n) noexcept {
  if (n < kMinCapacity) return kMinCapacity;
  if (n > kMaxPowerOfTwo) return INT_MAX;
  int c = kMinCapacity;
  while (c < n) c *= 2;
  return c;
}

void DString::grow(int len) noexcept { delete[] growKeepingOld(len); }

// Returns null when len plus a terminator already fits; otherwise the replaced buffer, which the
// caller must free.
char* DString::growKeepingOld(int len) noexcept {
  if (buf && cap > len) return nullptr;
  int newCap = roundCapacity(checkedSum(len, 1));
  char* fresh = new char[newCap];
  char* old = buf;
  if (old) {
    // Copies the whole old capacity, so offsets into the old buffer stay valid. Here cap <= len <
    // newCap, so index cap is inside the new one.
    memcpy(fresh, old, size_t(cap));
    fresh[cap] = '\0';
  } else {
    fresh[0] = '\0';
  }
  buf = fresh;
  cap = newCap;
  buf[len] = '\0';
  return old;
}

// n counts the terminator while grow takes a text length, hence n - 1. A builder without a buffer
// gets one even for n = 1.
void DString::reserve(int n) noexcept {
  if (n == 0 || (buf && cap >= n)) return;
  grow(n > 0 ? n - 1 : 0);
}

void DString::append(const char* s, int len) noexcept {
  if (!s) return;
  int n = strNLen(s, len);
  int old = length();
  bool own = ownsText(s);
  // Taken before grow, which frees the old buffer. With "abc" and s at buf + 1, offset 1 finds
  // "bc" again and the result is "abcbc".
  long offset = own ? long(s - buf) : 0;
  grow(checkedSum(old, n));
  if (own) s = buf + offset;  // growth may have moved our own text
  memmove(buf + old, s, size_t(n));
  buf[old + n] = '\0';
}

DString& DString::appendf(const char* fmt, ...) noexcept {
  va_list args;
  va_start(args, fmt);
  vappendf(fmt, args);
  va_end(args);
  return *this;
}

DString& DString::vappendf(const char* fmt, va_list args) noexcept {
  if (!fmt) return *this;
  // A format inside our own buffer would be overwritten by its own output.
  String ownFmt;
  if (ownsText(fmt)) {
    ownFmt = String(fmt);
    fmt = ownFmt.buf;
  }
  int old = length();
  // The format's length is only a first guess; vsnprintf reports the real one. Appending 20
  // characters through "%s" to "ab" with capacity 8 leaves room 6 and returns 20; the second pass
  // grows to 32 and succeeds.
  int attempt = int(strlen(fmt));
  // Arguments may point into our own text: the buffer they saw lives until the end.
  std::unique_ptr<char[]> original;
  for (int errors = 0;;) {
    std::unique_ptr<char[]> replaced(growKeepingOld(checkedSum(old, attempt)));
    if (!original) original = std::move(replaced);
    va_list copy;
    // vsnprintf uses up its va_list, so each pass needs a fresh copy.
    va_copy(copy, args);
    int room = cap - old;
    int r = vsnprintf(buf + old, size_t(room), fmt, copy);
    va_end(copy);
    // room includes the terminator, so r == room already means truncated output.
    if (r >= 0 && r < room) return *this;
    // Cuts off partial output, so that the next pass or an early return sees the old text.
    buf[old] = '\0';
    if (r >= 0) {
      attempt = r;
    } else if (++errors > kMaxFormatErrors) {
      return *this;  // the text stays as it was
    } else {
      attempt = saturatingDouble(attempt);
    }
  }
}

void DString::appendCodePoint(int cp, int count) noexcept {
  // A count below 1 or a code point above the maximum leaves the text unchanged.
  if (count < 1 || cp > kMaxCodePoint) return;
  int cpLen = utf8Length(cp);
  int old = length();
  grow(checkedSum(old, (long long)cpLen * count));
  char* p = buf + old;
  if (cpLen == 1) {
    memset(p, (unsigned char)cp, size_t(count));
    p += count;
  } else {
    for (int i = 0; i < count; ++i) utf8Encode(cp, &p);
  }
  *p = '\0';
}

void DString::appendReplacing(const char* src, const char* find, const char* repl) noexcept {
  int findLen = strLen(find);
  // An empty find would match without moving p forward, and the loop would not end.
  PLAT_ASSERT(findLen);
  if (!src) return;
  // Texts inside our own buffer would move when it grows.
  String ownCopies[3];
  const char** texts[] = {&src, &find, &repl};
  for (int i = 0; i < 3; ++i) {
    const char* t = *texts[i];
    if (ownsText(t)) {
      ownCopies[i] = String(t);
      *texts[i] = ownCopies[i].buf;
    }
  }
  for (const char* p = src;;) {
    const char* hit = strstr(p, find);
    if (!hit) {
      append(p);
      return;
    }
    append(p, int(hit - p));
    // A null repl deletes the matches. Only src is searched, so a repl containing find is not
    // replaced again: "aXb" with X to XX gives "aXXb".
    if (repl) append(repl);
    p = hit + findLen;
  }
}

void DString::replace(int start, int end, const char* s, int len) noexcept {
  int total = length();
  // A range outside the text is ignored without a report.
  if (start < 0 || start > end || end > total) return;
  String ownCopy;
  if (ownsText(s)) {
    ownCopy = String(s, len);
    s = ownCopy.buf;
    len = -1;
  }
  int n = s ? strNLen(s, len) : 0;
  int newLen = checkedSum(total - (end - start), n);
  grow(newLen > total ? newLen : total);
  // Moves the tail with its terminator before the new bytes go in, as a longer insert would
  // overwrite it. Replacing [1, 3) of "abcdef" by "XYZW" shifts "def" from 3 to 5, giving
  // "aXYZWdef".
  memmove(buf + start + n, buf + end, size_t(total - end) + 1);
  if (n > 0) memcpy(buf + start, s, size_t(n));
}

void DString::replaceAll(const char* find, const char* repl) noexcept {
  if (!buf) return;
  // The old buffer stays untouched until the final move, so find and repl may point into it.
  DString fresh;
  fresh.buf = new char[cap];
  fresh.cap = cap;
  fresh.buf[0] = '\0';
  fresh.appendReplacing(buf, find, repl);
  *this = std::move(fresh);
}

bool DString::fixUtf8() noexcept {
  if (!buf || isValidUtf8(buf, nullptr)) return false;
  String fixed = makeValidUtf8(buf, nullptr, -1);
  delete[] buf;
  cap = fixed.length() + 1;
  buf = fixed.takeBuf();
  return true;
}

void DString::wrap(int width, int indent) noexcept {
  if (!buf) return;
  rdr::MemOutStream out(length() + 1);
  const char* p = buf;
  // Spaces are held back until the next word shows whether they stay or give way to a line break.
  // Those at the end of the text are dropped.
  int pending = 0;
  while (*p == ' ') ++pending, ++p;
  int column = 0;
  while (*p) {
    const char* word = p;
    while (*p && *p != ' ' && *p != '\n') ++p;
    int w = utf8Width(word, p);
    int start = column + pending;
    // A word that starts a line stays there even if too wide; words are not split. At width 10
    // "hello big" takes 9 columns, "world" would end at 15 and moves to a new line.
    if (w + start <= width || column < 1) {
      for (int i = 0; i < pending; ++i) out.writeU8(' ');
    } else {
      out.writeU8('\n');
      for (int i = 0; i < indent; ++i) out.writeU8(' ');
      start = indent;
    }
    out.writeBytes(word, int(p - word));
    if (*p == '\n') {
      out.writeU8('\n');
      pending = 0;
      column = 0;
      ++p;
      continue;
    }
    column = start + w;
    pending = 0;
    while (*p == ' ') ++pending, ++p;
  }
  takeStream(out);
}

void DString::takeStream(rdr::MemOutStream& stream) noexcept {
  rdr::MemOutStream::Terminated t = stream.takeTerminated();
  delete[] buf;
  buf = t.data;
  cap = t.size > 0 ? t.size : strLen(t.data) + 1;
}

String DString::takeString() noexcept {
  String s;
  s.adopt(takeBuf());
  return s;
}

// The caller must release the result with delete[]; it is null if the builder had no buffer.
char* DString::takeBuf() noexcept {
  char* b = buf;
  buf = nullptr;
  cap = 0;
  return b;
}

void DString::clear() noexcept {
  delete[] buf;
  buf = nullptr;
  cap = 0;
}

// Values are inserted as they are, without expanding a '$' inside them. A null text leaves the
// builder without a buffer.
DString::DString(const char* text, const StrMap* vars, bool throwUnknown, bool useEnv)
    : buf(nullptr), cap(0) {
  if (!text) return;
  DString out;  // released by unwinding when a name is unknown
  out.reserve(strLen(text) + 1);
  const char* p = text;
  for (const char* dollar; (dollar = strchr(p, '$')) != nullptr;) {
    out.append(p, int(dollar - p));
    const char* q = dollar + 1;
    const char* nameStart;
    const char* nameEnd;
    bool braced = *q == '{';
    bool dollarName = false;
    if (braced) {
      nameStart = q + 1;
      const char* close = strchr(nameStart, '}');
      // Without a closing brace the name runs to the end of the text.
      nameEnd = close ? close : nameStart + strlen(nameStart);
      q = close ? close + 1 : nameEnd;
    } else {
      nameStart = q;
      while (isNameChar(*q)) ++q;
      nameEnd = q;
      if (nameEnd == nameStart && *q == '$') {
        dollarName = true;
        ++q;
      }
    }
    p = q;
    // "$$" and "${}" both give a single dollar sign.
    if (dollarName || (braced && nameEnd == nameStart)) {
      out.append("$");
      continue;
    }
    // A '$' before a character that cannot start a name is dropped: "a$-b" becomes "a-b".
    if (nameEnd == nameStart) continue;
    String name(nameStart, int(nameEnd - nameStart));
    if (vars) {
      StrMap::const_iterator it = vars->find(name.buf);
      if (it != vars->end()) {
        // A name found in vars is settled here, even with a null value, and the environment is not
        // asked.
        out.append(it->second.buf);
        continue;
      }
    }
    const char* value = useEnv ? getenv(name.buf) : nullptr;
    if (value)
      out.append(value);
    else if (throwUnknown)
      throw Exception(0, "unknown environment variable: %s", name.buf);
  }
  out.append(p);
  *this = std::move(out);
}

}  // namespace plat
