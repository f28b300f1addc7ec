/*
 * Writes text directly into the window of an OutStream and keeps a NUL behind it. The NUL is
 * stored at ptr without moving it, so it is not counted and the next write replaces it. printf
 * formats in place and retries with a better estimate when the room was too small.
 */
#include "rdr/TextWriter.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/utf8.h"

namespace rdr {

namespace {
// vsnprintf errors do not depend on the room given; a few retries are enough.
const int kMaxFormatErrors = 3;
// One below INT_MAX, so that estimate + 1 cannot overflow.
const int kMaxEstimate = INT_MAX - 1;

int doubled(int n) { return n > kMaxEstimate / 2 ? kMaxEstimate : (n < 1 ? 1 : n * 2); }
}  // namespace

void TextWriter::terminate() {
  // Even a full window needs room for the NUL, so this can make the stream grow, start a frame or
  // throw.
  if (out->ptr >= out->end) out->overrun(1, 1);
  *out->ptr = 0;
}

TextWriter& TextWriter::writeText(const char* s, int n) {
  int len = n < 0 ? plat::strLen(s) : plat::strNLen(s, n);
  out->writeBytes(s, len);
  terminate();
  return *this;
}

TextWriter& TextWriter::printf(const char* fmt, ...) {
  int estimate = plat::strLen(fmt);
  for (int errors = 0;;) {
    int room = int(out->end - out->ptr);
    // Equal is too small as well, because vsnprintf also stores a NUL.
    if (estimate >= room) {
      out->overrun(estimate + 1, 1);
      room = int(out->end - out->ptr);
    }
    if (estimate >= room) {
      // The stream's window cannot hold the whole text: format it aside.
      va_list args;
      va_start(args, fmt);
      plat::DString text;
      text.vappendf(fmt, args);
      va_end(args);
      return writeText(text.c_str());
    }
    va_list args;
    // Each try needs a fresh va_start, since vsnprintf uses up the list.
    va_start(args, fmt);
    int r = vsnprintf(reinterpret_cast<char*>(out->ptr), size_t(room), fmt, args);
    va_end(args);
    if (r >= 0 && r < room) {
      out->setptr(out->ptr + r);
      return *this;
    }
    *out->ptr = 0;
    if (r >= 0) {
      // The result is the exact length needed: "%s" with 50 characters starts at estimate 2, and
      // if 20 bytes are free the second pass asks for 51.
      estimate = r > kMaxEstimate ? kMaxEstimate : r;
    } else if (++errors > kMaxFormatErrors) {
      throw plat::Exception("Text formatting failed");
    } else {
      estimate = doubled(estimate);
    }
  }
}

TextWriter& TextWriter::writeChar(int cp, int count) {
  // Nothing is stored here, not even the NUL.
  if (count < 1) return *this;
  // The common case, one ASCII byte with room for it: no loop, no memset.
  if (count == 1 && cp >= 0 && cp < 0x80 && out->ptr < out->end) {
    *out->ptr++ = (unsigned char)cp;
    terminate();
    return *this;
  }
  if (cp < 0x80) {
    for (int left = count; left > 0;) {
      if (out->ptr >= out->end) out->overrun(1, left);
      int n = int(out->end - out->ptr) < left ? int(out->end - out->ptr) : left;
      memset(out->ptr, (unsigned char)cp, size_t(n));
      out->ptr += n;
      left -= n;
    }
  } else {
    int len = plat::utf8Length(cp);
    for (int i = 0; i < count; ++i) {
      // An encoded character must be contiguous, so room is requested for all of its bytes at
      // once.
      if (out->end - out->ptr < len) out->overrun(len, 1);
      char* p = reinterpret_cast<char*>(out->ptr);
      plat::utf8Encode(cp, &p);
      out->ptr = reinterpret_cast<unsigned char*>(p);
    }
  }
  terminate();
  return *this;
}

}  // namespace rdr
