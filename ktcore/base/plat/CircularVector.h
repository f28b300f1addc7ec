// Ring buffer of trivially copyable elements. The counters only grow; the
// element at logical position i is array[(begin + i) & mask]. The array keeps
// its storage when cleared and grows by doubling (at least 8) when full.
#ifndef PLAT_CIRCULARVECTOR_H
#define PLAT_CIRCULARVECTOR_H

#include <cstdint>

#include "plat/Assert.h"

namespace plat {

template <class T>
class CircularVector {
public:
  static constexpr uint64_t kMinCapacity = 8;
  static constexpr uint64_t kMaxGrowSize = 0x3fffffffu;

  CircularVector() : capacity(0), mask(0), begin(0), end(0), array(nullptr) {}
  ~CircularVector() { delete[] array; }
  CircularVector(const CircularVector&) = delete;
  CircularVector& operator=(const CircularVector&) = delete;

  uint64_t size() const { return end - begin; }
  bool empty() const { return begin == end; }
  uint64_t getCapacity() const { return capacity; }
  void clear() { end = begin; }

  T& operator[](uint64_t i) { return array[(begin + i) & mask]; }
  const T& operator[](uint64_t i) const { return array[(begin + i) & mask]; }
  T& front() { return array[begin & mask]; }

  void pushBack(const T& v) {
    if (size() == capacity)
      pushBackGrow(v);
    else
      array[end++ & mask] = v;
  }

  // Appends v to a full buffer, moving the elements into a larger array.
  void pushBackGrow(const T& v) {
    uint64_t n = size();
    uint64_t newCapacity = kMinCapacity;
    while (newCapacity <= n && newCapacity <= kMaxGrowSize) newCapacity <<= 1;
    if (n >= kMaxGrowSize) newCapacity = 0;
    PLAT_ASSERT(0 < newCapacity && newCapacity <= 0x3fffffffu);
    T* grown = new T[newCapacity];
    for (uint64_t i = 0; i < n; i++) grown[i] = (*this)[i];
    grown[n] = v;
    delete[] array;
    array = grown;
    capacity = newCapacity;
    mask = newCapacity - 1;
    begin = 0;
    end = n + 1;
  }

  T popFront() { return array[begin++ & mask]; }

  // Removes the element at logical position i; those behind it move up one place.
  void removeAt(uint64_t i) {
    uint64_t n = size();
    for (uint64_t j = i; j + 1 < n; j++) (*this)[j] = (*this)[j + 1];
    end--;
  }

  // Logical position of the first element equal to v, or -1.
  int64_t indexOf(const T& v) const {
    for (uint64_t i = 0; i < size(); i++)
      if ((*this)[i] == v) return int64_t(i);
    return -1;
  }

private:
  uint64_t capacity;
  uint64_t mask;
  uint64_t begin;
  uint64_t end;
  T* array;
};

}  // namespace plat

#endif
