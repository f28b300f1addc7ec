/*
 * Adds block writes straight to flushed, past the buffer; bytes stored through the window are
 * dropped by writeData, which reports them all as taken.
 */
#include "rdr/NullOutStream.h"

#include <cstdint>

namespace rdr {

namespace {

const int kNullBufSize = 1024;

}  // namespace

NullOutStream::NullOutStream() : BufferedNBOutStream(kNullBufSize) {}

NullOutStream::~NullOutStream() {}

void NullOutStream::writeBytes(const void*, int len) {
  // Unsigned addition avoids signed overflow.
  if (len > 0) flushed = int(uint32_t(flushed) + uint32_t(len));
}

int NullOutStream::writeData(const unsigned char*, int len, bool) { return len; }

}  // namespace rdr
