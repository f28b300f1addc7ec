/*
 * Supplies the writers that work across windows, plus defaults for a stream with nothing below it.
 * Each loop uses up the room left, then calls overrun, which must provide at least one byte.
 */
#include "rdr/OutStream.h"

#include <cstring>

#include "plat/Exception.h"
#include "plat/String.h"

namespace rdr {

namespace {
const int kMaxString8 = 255;
}

OutStream::~OutStream() {}

void OutStream::writeBytes(const void* data, int len) {
  const unsigned char* d = static_cast<const unsigned char*>(data);
  while (len > 0) {
    int avail = int(end - ptr);
    if (len <= avail) {
      memcpy(ptr, d, size_t(len));
      ptr += len;
      return;
    }
    // For 10 bytes with 4 free, 4 are copied first and overrun is then asked for the other 6; it
    // may grant fewer.
    int n = avail > 0 ? avail : overrun(1, len);
    memcpy(ptr, d, size_t(n));
    ptr += n;
    d += n;
    len -= n;
  }
}

void OutStream::flush() {}

OutStream* OutStream::bottomStream() { return this; }

int OutStream::pendingBytes() {
  OutStream* bottom = bottomStream();
  // The comparison stops a bottom stream from calling itself without end.
  return bottom == this ? 0 : bottom->pendingBytes();
}

int OutStream::status() { return 0; }

void OutStream::setFlag(bool) {}

void OutStream::writeString(const char* s, int maxLen) {
  int n = plat::strNLen(s, maxLen);
  writeU32(uint32_t(n));
  writeBytes(s, n);
}

void OutStream::writeString8(const char* s) {
  // Cut to 255 bytes so the count fits its single byte.
  int n = plat::strNLen(s, kMaxString8);
  writeU8(uint8_t(n));
  writeBytes(s, n);
}

void OutStream::pad(int n) {
  while (n > 0) {
    if (ptr >= end) overrun(1, n);
    int k = int(end - ptr) < n ? int(end - ptr) : n;
    ptr += k;
    n -= k;
  }
}

void OutStream::setptr(unsigned char* p) {
  if (!(p >= ptr && p <= end)) {
    plat::AssertionFail e("p >= ptr && p <= end", "ktcore/base/rdr/OutStream", __LINE__);
    plat::failAssertion(e);
  }
  ptr = p;
}

}  // namespace rdr
