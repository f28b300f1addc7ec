// Bounded appends into fixed arrays; a cut never leaves half a UTF-8 character.
#include <cstdio>
#include <cstring>

#include "plat/String.h"
#include "plat/utf8.h"

namespace plat {

namespace {

const int kMaxSequence = 4;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length announced by a lead byte of 2, 3 or 4 leading one bits, else 0.
int announcedLength(unsigned char c) {
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 0;
}

// The text was cut at size - 1; removes an incomplete sequence at its end,
// looking no further back than one sequence and never into the old text at len.
void fixCut(char* buf, int size, int len) {
  buf[size - 1] = '\0';
  int low = size - 1 - kMaxSequence;
  if (low < len) low = len;
  int i = size - 2;
  while (i >= low && isContinuation((unsigned char)buf[i])) --i;
  if (i < low) return;
  int seqLen = announcedLength((unsigned char)buf[i]);
  if (seqLen > 0 && i + seqLen - 1 >= size - 1) buf[i] = '\0';
}

// Length of the text already in buf, or -1 when buf has no room at all.
int usedLength(char* buf, int size) {
  if (!buf || size < 1) return -1;
  int len = strNLen(buf, size - 1);
  if (len >= size - 1) {
    buf[size - 1] = '\0';
    return -1;
  }
  return len;
}

}  // namespace

void strAppend(char* buf, int size, const char* src, int srcLen) noexcept {
  int len = usedLength(buf, size);
  if (len < 0 || !src) return;
  int n = strNLen(src, srcLen);
  int room = size - 1 - len;
  if (n <= room) {
    memmove(buf + len, src, n);
    buf[len + n] = '\0';
    return;
  }
  memmove(buf + len, src, room);
  fixCut(buf, size, len);
}

void strVAppendf(char* buf, int size, const char* fmt, va_list args) noexcept {
  int len = usedLength(buf, size);
  if (len < 0 || !fmt) return;
  va_list copy;
  va_copy(copy, args);
  int r = vsnprintf(buf + len, size_t(size - len), fmt, copy);
  va_end(copy);
  if (r >= 0 && r < size - len) return;
  // After a formatting error only text the library terminated is kept.
  if (r < 0 && !memchr(buf + len, 0, size_t(size - len))) buf[len] = '\0';
  fixCut(buf, size, len);
}

void strAppendf(char* buf, int size, const char* fmt, ...) noexcept {
  va_list args;
  va_start(args, fmt);
  strVAppendf(buf, size, fmt, args);
  va_end(args);
}

void strAppendCodePoint(char* buf, int size, int cp, int count) noexcept {
  int len = usedLength(buf, size);
  if (len < 0 || cp > kMaxCodePoint) return;
  int cpLen = utf8Length(cp);
  int room = size - 1 - len;
  if (count > room / cpLen) count = room / cpLen;
  if (count < 1) return;
  char* p = buf + len;
  if (cpLen == 1) {
    memset(p, (unsigned char)cp, size_t(count));
    p += count;
  } else {
    for (int i = 0; i < count; ++i) utf8Encode(cp, &p);
  }
  *p = '\0';
}

}  // namespace plat
