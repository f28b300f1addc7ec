/*
 * setLazy() changes how later flushes behave, then delivers pending bytes under the new rule,
 * waiting only when laziness is off.
 */
#include "rdr/BufferedLazyOutStream.h"

namespace rdr {

BufferedLazyOutStream::BufferedLazyOutStream(int bufSize, int maxSize)
    : BufferedOutStream(bufSize, maxSize) {}

BufferedLazyOutStream::~BufferedLazyOutStream() {}

void BufferedLazyOutStream::setLazy(bool lazy) {
  flushWaits = !lazy;
  writePending(!lazy);
}

}  // namespace rdr
