/*
 * Encodes and decodes percent escapes byte by byte, so an encoded multi-byte character takes one
 * escape per byte. Both directions collect their output in a memory stream and finish through
 * take, which turns it into the returned String. Encoding writes a space as %20 and a plus as %2B,
 * so its output decodes alike with either setting of plusIsSpace.
 */
#include "plat/percent.h"

#include <cstdio>

#include "plat/Exception.h"
#include "rdr/MemOutStream.h"

namespace plat {

namespace {

const int kInitialSize = 128;
const char kUpperDigits[] = "0123456789ABCDEF";

bool isKept(unsigned char c, bool encodeNonAscii) {
  if (c >= 0x80) return !encodeNonAscii;
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

String take(rdr::MemOutStream& out) {
  // The NUL has to go in before the buffer is taken, since the String holds C text.
  out.writeU8(0);
  String s;
  s.adopt(out.takeBuffer());
  return s;
}

}  // namespace

String percentEncode(const char* s, bool encodeNonAscii) {
  if (!s) return String();
  rdr::MemOutStream out(kInitialSize);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    if (isKept(*p, encodeNonAscii)) {
      out.writeU8(*p);
    } else {
      out.writeU8('%');
      out.writeU8(kUpperDigits[*p >> 4]);
      out.writeU8(kUpperDigits[*p & 0x0F]);
    }
  }
  return take(out);
}

String percentDecode(const char* s, bool plusIsSpace) {
  if (!s) return String();
  rdr::MemOutStream out(kInitialSize);
  for (const char* p = s; *p; ++p) {
    if (*p == '%') {
      int hi = hexValue(p[1]);
      // p[2] is read only when p[1] is a hex digit, so "%" or "%4" at the end of the text fails on
      // the NUL and nothing past it is read.
      int lo = hi < 0 ? -1 : hexValue(p[2]);
      // An encoded NUL would silently cut the decoded text short.
      if (lo < 0 || (hi == 0 && lo == 0)) throw Exception("Bad percent encoding");
      out.writeU8((unsigned char)(hi * 16 + lo));
      p += 2;
    } else if (*p == '+' && plusIsSpace) {
      out.writeU8(' ');
    } else {
      out.writeU8((unsigned char)*p);
    }
  }
  return take(out);
}

}  // namespace plat
