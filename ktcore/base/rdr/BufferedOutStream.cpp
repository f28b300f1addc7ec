/*
 * Collects written bytes and hands them to writeData(). Within the buffer, start to sentPtr is
 * delivered, sentPtr to ptr is pending, and ptr to end is the window a writer may fill. When that
 * window is too short, overrun() delivers, grows or waits, moves what is pending to the front and
 * opens a new window. When delivered bytes leave the buffer their count goes into flushed, which
 * keeps length() steady.
 */
#include "rdr/BufferedOutStream.h"

#include <cstring>

#include <algorithm>
#include <cstdint>

#include "plat/Exception.h"
#include "plat/hex.h"
#include "plat/IntParameter.h"
#include "rdr/OutStreamFull.h"

namespace rdr {

namespace {

const int kDefaultMaxOutBufferSize = 134217728;
const int kMinOutBufferSize = 16384;
const int kMaxOutBufferSize = 2147483647;
const char kTracePrefix[] = " --> ";

// The limit of buffers created without an explicit one, read at construction.
plat::IntParameter maxOutBufferSizeParam(
    "MaxOutBufferSize",
    "The maximum number of bytes to buffer internally when writing to slow connections.  "
    "Larger values improve concurrency, smaller values reduce memory usage.  "
    "Changes to this setting affect new connections only.",
    kDefaultMaxOutBufferSize, true, nullptr, kMinOutBufferSize, kMaxOutBufferSize);

// Counters wrap like the 32-bit fields they are, without signed overflow.
int addWrapping(int a, int64_t b) { return int(uint32_t(a) + uint32_t(b)); }

}  // namespace

BufferedOutStream::BufferedOutStream(int bufSize_, int maxSize)
    : bufSize(bufSize_ < 0 ? kDefaultBufSize : bufSize_),
      flushed(0),
      flushWaits(true),
      flag(true),
      trace(false) {
  int limit = maxSize < 0 ? maxOutBufferSizeParam.getValue() : maxSize;
  // A limit below the first size is raised to it, so the buffer never starts above its limit.
  maxBufSize = std::max(bufSize, limit);
  start = new unsigned char[bufSize];
  ptr = sentPtr = start;
  end = start + std::min(bufSize, kWindowSize);
}

BufferedOutStream::~BufferedOutStream() { delete[] start; }

int BufferedOutStream::length() { return addWrapping(flushed, ptr - start); }

int BufferedOutStream::pendingBytes() { return int(ptr - sentPtr); }

// Measured against the limit, not the present size, since overrun() may still grow the buffer.
int BufferedOutStream::space() { return maxBufSize - int(ptr - sentPtr); }

void BufferedOutStream::setFlag(bool f) { flag = f; }

void BufferedOutStream::traceBlock(const unsigned char* buf, int len) {
  if (trace) plat::hexDump(plat::Buf(buf, len), kTracePrefix, "");
}

void BufferedOutStream::resetIfDelivered() {
  if (sentPtr != ptr) return;
  flushed = addWrapping(flushed, sentPtr - start);
  ptr = sentPtr = start;
}

void BufferedOutStream::flush() { flushBuffer(flushWaits); }

bool BufferedOutStream::flushBuffer(bool wait) {
  while (sentPtr < ptr) {
    int n = writeData(sentPtr, int(ptr - sentPtr), wait);
    if (n == 0) return false;
    traceBlock(sentPtr, n);
    sentPtr += n;
  }
  resetIfDelivered();
  return true;
}

bool BufferedOutStream::writePending(bool wait) {
  while (sentPtr < ptr) {
    int n = writeData(sentPtr, int(ptr - sentPtr), wait);
    if (n == 0) return false;
    traceBlock(sentPtr, n);
    sentPtr += n;
  }
  return true;
}

bool BufferedOutStream::writeSome(bool wait) {
  int n = writeData(sentPtr, int(ptr - sentPtr), wait);
  if (n == 0) return false;
  traceBlock(sentPtr, n);
  sentPtr += n;
  return true;
}

// Computed in 64 bits, so that the step to a limit near 2^31 cannot overflow.
int BufferedOutStream::nextBufSize(int bufSize, int maxBufSize) {
  // 16384 becomes 32768, or 20000 under a limit of 20000.
  return int(std::min<int64_t>(int64_t(bufSize) * 2, maxBufSize));
}

void BufferedOutStream::grow() {
  int pending = int(ptr - sentPtr);
  int newSize = nextBufSize(bufSize, maxBufSize);
  // Allocated before any field changes, so a failed allocation leaves the stream as it was.
  unsigned char* fresh = new unsigned char[newSize];
  memcpy(fresh, sentPtr, size_t(pending));
  flushed = addWrapping(flushed, sentPtr - start);
  delete[] start;
  start = sentPtr = fresh;
  ptr = start + pending;
  // The empty window sends writers back to overrun() should the wait there throw before a new end
  // is set.
  end = ptr;
  bufSize = newSize;
}

int BufferedOutStream::overrun(int itemSize, int nItems) {
  if (bufSize == 0) throw OutStreamFull("OutStream full");
  if (itemSize > maxBufSize)
    throw plat::Exception("BufferedOutStream overrun: buffer size exceeded");

  while (sentPtr < ptr) {
    int n = writeData(sentPtr, int(ptr - sentPtr), false);
    if (n == 0) break;
    traceBlock(sentPtr, n);
    sentPtr += n;
  }
  resetIfDelivered();

  // Delivered bytes count as free here. With 16000 of 16384 bytes pending, an item of 500 finds
  // 384 free, so the buffer grows or, at the limit, waits for the destination.
  while (bufSize - (ptr - sentPtr) < itemSize) {
    if (bufSize < maxBufSize) {
      grow();
      continue;
    }
    int n = writeData(sentPtr, int(ptr - sentPtr), true);
    if (n == 0) throw plat::Exception("BufferedOutStream overrun: unable to write");
    traceBlock(sentPtr, n);
    sentPtr += n;
  }

  if (sentPtr != start) {
    int pending = int(ptr - sentPtr);
    memmove(start, sentPtr, size_t(pending));
    flushed = addWrapping(flushed, sentPtr - start);
    ptr = start + pending;
    sentPtr = start;
  }

  int64_t used = ptr - start;
  end = start + std::min<int64_t>(bufSize, used + kWindowSize);
  // An item larger than the window still fits the buffer, as the loop above made sure.
  if (end - ptr < itemSize) end = ptr + itemSize;

  // Only whole items are counted: a window of 16384 bytes takes 4096 items of 4. itemSize must be
  // above zero.
  int64_t fit = (end - ptr) / itemSize;
  return fit < nItems ? int(fit) : nItems;
}

}  // namespace rdr
