/*
 * Reads straight from the caller's block, which must outlive the stream; a negative length counts
 * as empty.
 */
#include "rdr/MemInStream.h"

#include "rdr/EndOfStream.h"

namespace rdr {

MemInStream::MemInStream(const void* data, int length)
    : start(static_cast<const unsigned char*>(data)) {
  ptr = start;
  end = start + (length > 0 ? length : 0);
  // Lets rewind work before any setCheckpoint call.
  checkpointPtr = start;
}

MemInStream::~MemInStream() {}

int MemInStream::pos() { return int(ptr - start); }

bool MemInStream::atEnd() { return ptr == end; }

bool MemInStream::overrun(int) { throw EndOfStream("End of in-memory input stream"); }

}  // namespace rdr
