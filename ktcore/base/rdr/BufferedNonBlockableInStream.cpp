/*
 * Holds the timeout and blocking mode for a derived readData() to consult; a new stream starts out
 * blocking, without a time limit.
 */
#include "rdr/BufferedNonBlockableInStream.h"

#include <utility>

namespace rdr {

namespace {

const int kWaitForever = -1;

}  // namespace

BufferedNonBlockableInStream::BufferedNonBlockableInStream(int bufferSize)
    : BufferedInStream(bufferSize), timeoutMs(kWaitForever), nonBlocking(false) {}

// Moving other into the base takes only its base part, so reading timeoutMs and nonBlocking from
// it afterwards is valid.
BufferedNonBlockableInStream::BufferedNonBlockableInStream(
    BufferedNonBlockableInStream&& other) noexcept
    : BufferedInStream(std::move(other)),
      timeoutMs(other.timeoutMs),
      nonBlocking(other.nonBlocking) {}

BufferedNonBlockableInStream::~BufferedNonBlockableInStream() {}

void BufferedNonBlockableInStream::setNonBlocking(bool nb) {
  nonBlocking = nb;
  setCheckpoint();
  if (nb) rewindable = true;
}

}  // namespace rdr
