/*
 * Giving the base equal size and limit rules out growth; a full buffer waits instead, so space()
 * reports no bound.
 */
#include "rdr/BufferedNBOutStream.h"

#include <climits>

namespace rdr {

BufferedNBOutStream::BufferedNBOutStream(int bufSize)
    : BufferedOutStream(bufSize < 0 ? kDefaultBufSize : bufSize,
                        bufSize < 0 ? kDefaultBufSize : bufSize) {}

BufferedNBOutStream::~BufferedNBOutStream() {}

int BufferedNBOutStream::space() { return INT_MAX; }

}  // namespace rdr
