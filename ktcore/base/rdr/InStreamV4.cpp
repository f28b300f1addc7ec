/*
 * Decodes the two header bytes in front of each frame: 0x81 0x02 means last frame, length 1 * 256
 * + 2 = 258.
 */
#include "rdr/InStreamV4.h"

namespace rdr {

namespace {
const int kHeaderSize = 2;
const unsigned char kLastFrame = 0x80;
const unsigned char kLengthHigh = 0x7f;
}  // namespace

InStreamV4::~InStreamV4() {}

void InStreamV4::readFrameHeader(int* len, bool* last, bool) {
  unsigned char scratch[kHeaderSize];
  // scratch serves a header split across two windows.
  const unsigned char* p = underlying_->readBytes(scratch, kHeaderSize);
  *len = (p[0] & kLengthHigh) * 256 + p[1];
  *last = (p[0] & kLastFrame) != 0;
}

}  // namespace rdr
