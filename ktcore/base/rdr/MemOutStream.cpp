/*
 * Keeps all output in one heap buffer that overrun replaces by a larger one, so pointers from
 * data() or getPtr() go stale when it grows. The window end comes from resetWindow, which must run
 * after each change of capacity or limit. The take functions give the buffer away and leave
 * capacity 0, and the next write allocates anew.
 */
#include "rdr/MemOutStream.h"

#include <climits>
#include <cstring>
#include <new>

namespace rdr {

MemOutStream::MemOutStream(int initialSize, int max)
    : start(nullptr),
      capacity(initialSize < 0 ? kDefaultSize : initialSize),
      maxSize(max < 0 ? 0 : max) {
  if (capacity > 0) start = new unsigned char[capacity];
  ptr = start;
  resetWindow();
}

MemOutStream::~MemOutStream() { delete[] start; }

void MemOutStream::resetWindow() {
  int window = (maxSize > 0 && maxSize < capacity) ? maxSize : capacity;
  end = start + window;
  // A limit set below what is already written gives an empty window, not a negative one.
  if (end < ptr) end = ptr;
}

void MemOutStream::writeBytes(const void* data, int len) {
  if (len <= 0) return;
  if (end - ptr < len) overrun(len, 1);
  memcpy(ptr, data, size_t(len));
  ptr += len;
}

int MemOutStream::space() { return maxSize > 0 ? maxSize - length() : INT_MAX; }

int MemOutStream::overrun(int itemSize, int nItems) {
  long long used = ptr - start;
  if (maxSize > 0 && used + itemSize > maxSize) throw OutStreamFull("OutStream full");
  long long wanted = used + (long long)itemSize * nItems;
  long long doubled = 2LL * capacity;
  // With 250 of 256 bytes used, an item of 10 wants 260, so doubling wins and gives 512. The
  // 64-bit sums cannot wrap before the clamps below.
  long long newCap = wanted > doubled ? wanted : doubled;
  if (maxSize > 0 && newCap > maxSize) newCap = maxSize;
  if (newCap > INT_MAX) newCap = INT_MAX;
  if (newCap < used + itemSize) throw std::bad_alloc();
  // Allocated before the old buffer is freed, so a failed allocation leaves the stream intact.
  unsigned char* fresh = new unsigned char[size_t(newCap)];
  if (used > 0) memcpy(fresh, start, size_t(used));
  delete[] start;
  start = fresh;
  capacity = int(newCap);
  ptr = start + used;
  resetWindow();
  long long fit = (end - ptr) / itemSize;
  return fit < nItems ? int(fit) : nItems;
}

void MemOutStream::setMaxSize(int max) {
  maxSize = max < 0 ? 0 : max;
  resetWindow();
}

char* MemOutStream::takeBuffer() {
  char* taken = reinterpret_cast<char*>(start);
  start = ptr = end = nullptr;
  capacity = 0;
  return taken;
}

plat::MBuf<unsigned char> MemOutStream::takeMBuf() {
  plat::MBuf<unsigned char> m;
  // The length must be read first, since takeBuffer clears the pointers.
  int n = length();
  m.size = n > 0 ? n : 0;
  m.data = reinterpret_cast<unsigned char*>(takeBuffer());
  return m;
}

void MemOutStream::terminate() {
  if (ptr != start && ptr[-1] == 0) return;
  int savedMax = maxSize;
  if (maxSize > 0) {
    ++maxSize;  // the NUL always fits
    resetWindow();
  }
  try {
    writeU8(0);
  } catch (...) {
    maxSize = savedMax;
    resetWindow();
    throw;
  }
  maxSize = savedMax;
  resetWindow();
}

MemOutStream::Terminated MemOutStream::takeTerminated() {
  terminate();
  Terminated t;
  t.size = int(end - start);
  t.data = takeBuffer();
  return t;
}

}  // namespace rdr
