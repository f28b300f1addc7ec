/*
 * Packs the last-frame flag above the length: 258 and last give 0x81 0x02; kMaxFrame keeps that
 * bit free.
 */
#include "rdr/OutStreamV4.h"

namespace rdr {

namespace {
const unsigned char kLastFrame = 0x80;
}

OutStreamV4::~OutStreamV4() {}

void OutStreamV4::writeFrameHeader(int len, bool last, bool) {
  *ptr++ = uint8_t((last ? kLastFrame : 0) | (len >> 8));
  *ptr++ = uint8_t(len);
}

}  // namespace rdr
