// Non-owning byte view and owned buffer.
#ifndef PLAT_MBUF_H
#define PLAT_MBUF_H

#include <cstring>
#include <utility>

#include "plat/String.h"

namespace plat {

struct Buf {
  Buf() : size(0), data(nullptr) {}
  Buf(const void* d, int n) : size(n), data(static_cast<const unsigned char*>(d)) {}

  int size;
  const unsigned char* data;
};

// Owned array of size elements. A secure buffer overwrites its elements with
// zeros before every release, shrink or move to new storage.
template <class T>
class MBuf {
public:
  MBuf() : size(0), data(nullptr), secure(false) {}
  explicit MBuf(bool secureBuf) : size(0), data(nullptr), secure(secureBuf) {}
  MBuf(const MBuf& other) : size(0), data(nullptr), secure(other.secure) {
    assign(other.view(), 0);
  }
  MBuf(MBuf&& other) noexcept : size(other.size), data(other.data), secure(other.secure) {
    other.size = 0;
    other.data = nullptr;
  }
  ~MBuf() { clear(); }

  MBuf& operator=(const MBuf& other) {
    if (this != &other) assign(other.view(), 0);
    return *this;
  }
  MBuf& operator=(MBuf&& other) noexcept {
    if (this != &other) {
      clear();
      size = other.size;
      data = other.data;
      secure = other.secure;
      other.size = 0;
      other.data = nullptr;
    }
    return *this;
  }

  // Holds the src.size elements of src, with at least minSize elements. Elements
  // beyond src.size are zero. Storage is reused when the new size is not larger
  // and either the old size is below 128 or the new size is at least half of it.
  void assign(const Buf& src, int minSize);

  // Wipes (when secure) and releases the storage.
  void clear() noexcept {
    if (secure && data) secureZero(data, sizeof(T) * size_t(size));
    delete[] data;
    data = nullptr;
    size = 0;
  }

  // The elements as a view; size counts elements.
  Buf view() const { return Buf(data, size); }
  operator Buf() const { return view(); }

  int size;
  T* data;
  bool secure;

private:
  static const int kSmallSize = 128;
};

template <class T>
void MBuf<T>::assign(const Buf& src, int minSize) {
  int newSize = minSize > src.size ? minSize : src.size;
  if (newSize < 0) newSize = 0;
  int srcSize = src.size > 0 ? src.size : 0;
  const T* from = reinterpret_cast<const T*>(src.data);
  bool keep = newSize <= size && (size < kSmallSize || newSize >= size / 2);
  if (keep) {
    if (srcSize > 0 && from != data) std::memmove(data, from, sizeof(T) * size_t(srcSize));
    for (int i = srcSize; i < newSize; ++i) data[i] = T();
    if (secure && newSize < size) secureZero(data + newSize, sizeof(T) * size_t(size - newSize));
    size = newSize;
    return;
  }
  T* fresh = newSize > 0 ? new T[newSize]() : nullptr;
  if (srcSize > 0) std::memcpy(fresh, from, sizeof(T) * size_t(srcSize));
  clear();
  data = fresh;
  size = newSize;
}

}  // namespace plat

#endif
