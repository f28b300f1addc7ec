/*
 * Serves readers from one fixed buffer, which holds the bytes kept for a rewind and then the
 * unread ones from ptr to end. When too few are left, overrun() tops it up through readData().
 * Before that, compact() shifts the kept bytes to the front and adds the distance to offset, so
 * pos() is unchanged.
 */
#include "rdr/BufferedInStream.h"

#include <cstring>

#include "plat/Exception.h"
#include "plat/hex.h"
#include "rdr/OutStream.h"

namespace rdr {

namespace {

const char kTracePrefix[] = " <-- ";

}  // namespace

BufferedInStream::BufferedInStream(int bufferSize) : offset(0), trace(false) {
  int size = bufferSize < 0 ? kDefaultBufferSize : bufferSize;
  buffer.assign(plat::Buf(), size);
  ptr = end = checkpointPtr = buffer.data;
}

BufferedInStream::BufferedInStream(BufferedInStream&& other) noexcept
    : offset(other.offset), buffer(std::move(other.buffer)), trace(other.trace) {
  ptr = other.ptr;
  end = other.end;
  checkpointPtr = other.checkpointPtr;
  checkpointPos = other.checkpointPos;
  rewindable = other.rewindable;
  other.ptr = other.end = other.checkpointPtr = nullptr;
}

BufferedInStream::~BufferedInStream() {}

int BufferedInStream::pos() { return int(unsigned(ptr - bufferStart()) + unsigned(offset)); }

void BufferedInStream::resetBuffer() { ptr = end = checkpointPtr = bufferStart(); }

void BufferedInStream::saveUnread(OutStream& out) {
  int n = nUnread();
  out.writeU32(uint32_t(n));
  out.writeBytes(ptr, n);
}

void BufferedInStream::restoreUnread(InStream& in) {
  int len = int(in.readU32());
  if (len <= 0) return;
  // Nothing is shifted to make room: a block longer than the space behind end is refused before
  // its bytes are read.
  if (len > bufferEnd() - end) throw plat::Exception("Too much data for InStream buffer");
  unsigned char* dest = bufferStart() + (end - bufferStart());
  in.readBytesFindNul(dest, len);
  end += len;
}

// Moves the bytes from the checkpoint on to the start of the buffer.
void BufferedInStream::compact() {
  unsigned char* start = bufferStart();
  if (!checkpointPtr || checkpointPtr == start) return;
  // With the checkpoint at 100, ptr at 150 and offset 0, ptr becomes 50 and offset 100, so pos()
  // stays 150.
  int drop = int(checkpointPtr - start);
  memmove(start, checkpointPtr, size_t(end - checkpointPtr));
  offset = int(unsigned(offset) + unsigned(drop));
  ptr -= drop;
  end -= drop;
  checkpointPtr = start;
}

bool BufferedInStream::overrun(int size) {
  compact();
  int room = int(bufferEnd() - ptr);
  // A request beyond the room behind ptr is cut to it, so true can mean fewer than size bytes.
  int want = size < room ? size : room;
  while (end - ptr < want) {
    unsigned char* fill = bufferStart() + (end - bufferStart());
    int n = readData(fill, int(bufferEnd() - fill));
    if (n == 0) return false;
    if (trace) plat::hexDump(plat::Buf(fill, n), kTracePrefix, "");
    end += n;
  }
  return true;
}

}  // namespace rdr
