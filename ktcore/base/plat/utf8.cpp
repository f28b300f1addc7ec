/*
 * Decodes, checks, measures and converts UTF-8 text. readChar takes one character through
 * utf8Decode and leaves the pointer behind the bytes it consumed, so a loop moves on even over bad
 * input, which comes back as a negative value. Each caller chooses its answer to that: stop,
 * reject, replace or escape. The converting functions collect their output in a MemOutStream,
 * whose buffer takeText hands to a String.
 */
#include "plat/utf8.h"

#include <cwchar>

#include <cstring>

#include "rdr/MemOutStream.h"

namespace plat {

namespace {

// With no end given, the terminating NUL stops the decoder, as it is not a continuation byte; so
// the longest sequence length can be assumed.
const int kUnknownAvail = 4;
const int kSurrogateFirst = 0xD800, kSurrogateLast = 0xDFFF;
const int kNonCharFirst = 0xFDD0, kNonCharLast = 0xFDEF;
const int kEuroSign = 0x20AC;
const unsigned char kLatin1Euro = 0x80;
const char kReplacementBytes[] = "\xEF\xBF\xBD";
const int kReplacementLen = 3;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Minimal value for each sequence length, indexed by length.
const int kShortestMin[] = {0, 0, 0x80, 0x800, 0x10000};

// Reads one character at *p (before end, or the NUL when end is null) and
// advances *p over what was consumed; 0 at the end of the text.
int readChar(const char** p, const char* end) {
  unsigned char c = (unsigned char)**p;
  ++*p;
  if (c < 0x80) return c;
  int avail = end ? int(end - *p) + 1 : kUnknownAvail;
  return utf8Decode(c, p, avail);
}

bool atEnd(const char* p, const char* end) { return (end && p >= end) || *p == '\0'; }

String takeText(rdr::MemOutStream& out, int* outLen) {
  if (outLen) *outLen = out.length();
  out.terminate();
  String s;
  s.adopt(out.takeBuffer());
  return s;
}

MBuf<unsigned char> toMBuf(const String& s, int n) {
  MBuf<unsigned char> m;
  m.assign(Buf(s.buf, n), 0);
  return m;
}

// With a backslash as esc, 0xE9 becomes \M-i and 0x9B becomes \M^[: bit 7 turns into M, and a
// control character left in the low seven bits is shown with ^.
void writeEscapedByte(rdr::OutStream& out, unsigned char byte, char esc) {
  unsigned char b = byte & 0x7F;
  out.writeU8((unsigned char)esc);
  out.writeU8('M');
  if (b < 0x21 || b == 0x7F) {
    out.writeU8('^');
    out.writeU8(b ^ 0x40);
  } else {
    out.writeU8('-');
    out.writeU8(b);
  }
}

}  // namespace

// On a bad byte *pos stays at that byte, so it is read next as a possible start of a character: E2
// 82 41 consumes the first two bytes as one error and then gives A.
int utf8Decode(unsigned char lead, const char** pos, int avail) noexcept {
  int k, value;
  if ((lead & 0xE0) == 0xC0) {
    k = 2, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    k = 3, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    k = 4, value = lead & 0x07;
  } else {
    return kInvalidCodePoint;
  }
  if (k > avail) return kInvalidCodePoint;
  for (int i = 1; i < k; ++i) {
    unsigned char c = (unsigned char)**pos;
    if (!isContinuation(c)) return kInvalidCodePoint;
    value = (value << 6) | (c & 0x3F);
    ++*pos;
  }
  // The mask finds the last two code points of each plane, such as U+FFFE and U+1FFFF. The minimum
  // rejects overlong forms: C0 80 decodes to 0, below 0x80.
  if (value > kMaxCodePoint || (value >= kSurrogateFirst && value <= kSurrogateLast) ||
      (value >= kNonCharFirst && value <= kNonCharLast) || (value & 0xFFFE) == 0xFFFE ||
      value < kShortestMin[k])
    return kInvalidCodePoint;
  return value;
}

int utf8Length(int cp) noexcept {
  if (cp < 0x80) return 1;
  if (cp < 0x800) return 2;
  if (cp < 0x10000) return 3;
  return 4;
}

// Writes one to four bytes with no NUL and moves *pos past them; the caller supplies the room.
// U+20AC becomes E2 82 AC.
void utf8Encode(int cp, char** pos) {
  if (cp > kMaxCodePoint) throw Exception("Unicode out of range");
  unsigned char* p = reinterpret_cast<unsigned char*>(*pos);
  switch (utf8Length(cp)) {
    case 1:
      *p++ = (unsigned char)cp;
      break;
    case 2:
      *p++ = (unsigned char)(0xC0 | (cp >> 6));
      *p++ = (unsigned char)(0x80 | (cp & 0x3F));
      break;
    case 3:
      *p++ = (unsigned char)(0xE0 | (cp >> 12));
      *p++ = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
      *p++ = (unsigned char)(0x80 | (cp & 0x3F));
      break;
    default:
      *p++ = (unsigned char)(0xF0 | (cp >> 18));
      *p++ = (unsigned char)(0x80 | ((cp >> 12) & 0x3F));
      *p++ = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
      *p++ = (unsigned char)(0x80 | (cp & 0x3F));
      break;
  }
  *pos = reinterpret_cast<char*>(p);
}

const char* utf8Back(const char** pos, const char* start) noexcept {
  const char* p = *pos;
  if (start && p <= start) return p;
  // Without a start the step is at most four bytes, the longest sequence.
  const char* limit = start ? start : p - kUnknownAvail;
  --p;
  while (p > limit && isContinuation((unsigned char)*p)) --p;
  *pos = p;
  return p;
}

int utf8Width(const char* begin, const char* end) noexcept {
  if (!begin) return 0;
  int width = 0;
  for (const char* p = begin; !atEnd(p, end);) {
    int cp = readChar(&p, end);
    // Bad input ends the count, and the width up to there is returned; a character for which
    // wcwidth gives -1 counts as one column.
    if (cp < 0) break;
    int w = wcwidth(wchar_t(cp));
    width += w < 0 ? 1 : w;
  }
  return width;
}

bool isValidUtf8(const char* begin, const char* end) noexcept {
  if (!begin) return true;
  for (const char* p = begin; !atEnd(p, end);)
    if (readChar(&p, end) < 0) return false;
  return true;
}

String makeValidUtf8(const char* begin, const char* end, int maxBytes) {
  if (!begin) return String("");
  int inLen = end ? int(end - begin) : int(strlen(begin));
  rdr::MemOutStream out(inLen + 10);
  for (const char* p = begin; !atEnd(p, end);) {
    const char* charStart = p;
    int cp = readChar(&p, end);
    bool valid = cp >= 0;
    int n = valid ? int(p - charStart) : kReplacementLen;
    // Stops before a character that would not fit whole: with maxBytes 4, an a and two euro signs
    // keep the a and the first euro sign.
    if (maxBytes >= 0 && out.length() + n > maxBytes) break;
    if (valid)
      out.writeBytes(charStart, n);  // a valid sequence is its own encoding
    else
      out.writeBytes(kReplacementBytes, kReplacementLen);
  }
  return takeText(out, nullptr);
}

// Moves both ends forward to character boundaries. In 61 E2 82 AC 62, start 0 with len 2 becomes
// len 4, while start 2 with len 2 becomes start 4 with len 0. A negative *len means up to the end.
void utf8AdjustRange(const char* s, int* start, int* len) noexcept {
  int total = strLen(s);
  int st = *start < 0 ? 0 : (*start > total ? total : *start);
  int length = (len && *len >= 0) ? *len : total;
  while (st < total && isContinuation((unsigned char)s[st])) ++st, --length;
  *start = st;
  if (!len) return;
  if (length > total - st) length = total - st;
  if (length < 1) {
    *len = 0;
    return;
  }
  while (st + length < total && isContinuation((unsigned char)s[st + length])) ++length;
  *len = length;
}

String utf8ToLatin1(const char* s, int len, int* outLen) {
  int n = (len < 0 || !s) ? strLen(s) : strNLen(s, len);
  rdr::MemOutStream out(n + 1);
  const char* end = s ? s + n : nullptr;
  for (const char* p = s; p && p < end;) {
    // A bad sequence gives one ? however many bytes it consumed; the euro sign maps to 0x80, the
    // reverse of latin1ToUtf8.
    int cp = readChar(&p, end);
    if (cp == kEuroSign)
      out.writeU8(kLatin1Euro);
    else if (cp >= 1 && cp <= 0xFF)
      out.writeU8((unsigned char)cp);
    else
      out.writeU8('?');
  }
  return takeText(out, outLen);
}

MBuf<unsigned char> utf8ToLatin1(int len, const char* s) {
  int n = 0;
  String text = utf8ToLatin1(s, len, &n);
  return toMBuf(text, n);
}

String latin1ToUtf8(const unsigned char* s, int len, int* outLen) {
  const char* text = reinterpret_cast<const char*>(s);
  int n = strNLen(text, len);
  // Three bytes per input byte is the worst case, reached by 0x80 as the euro sign; the others
  // need at most two.
  rdr::MemOutStream out(n * 3 + 1);
  for (int i = 0; i < n; ++i) {
    unsigned char c = s[i];
    int cp = c == kLatin1Euro ? kEuroSign : c;
    char bytes[4];
    char* p = bytes;
    utf8Encode(cp, &p);
    out.writeBytes(bytes, int(p - bytes));
  }
  return takeText(out, outLen);
}

MBuf<unsigned char> latin1ToUtf8(int len, const unsigned char* s) {
  int n = 0;
  String text = latin1ToUtf8(s, len, &n);
  return toMBuf(text, n);
}

String escapeForLog(const char* s, char esc) {
  if (!s) return String();
  rdr::MemOutStream out(int(strlen(s)) + 1);
  for (const char* p = s; *p;) {
    const char* charStart = p;
    int cp = readChar(&p, nullptr);
    // Doubling esc keeps a literal one apart from the start of an escape.
    if (cp == (unsigned char)esc) {
      out.writeU8((unsigned char)esc);
      out.writeU8((unsigned char)esc);
    } else if ((cp >= 0x01 && cp < 0x20) || cp == 0x7F) {
      out.writeU8((unsigned char)esc);
      out.writeU8('^');
      // Flipping bit 6 gives the printable partner: newline 0x0A becomes J, 0x7F becomes ?.
      out.writeU8((unsigned char)(cp ^ 0x40));
    } else if (cp >= 0) {
      out.writeBytes(charStart, int(p - charStart));
    } else {
      for (const char* b = charStart; b < p; ++b) writeEscapedByte(out, (unsigned char)*b, esc);
    }
  }
  return takeText(out, nullptr);
}

}  // namespace plat
