// Owns one reference to a Cocoa object of class T.
#ifndef OS_NSAUTOPTR_H
#define OS_NSAUTOPTR_H

#include "os/nsUtil.h"

namespace os {

template <class T>
class NSAutoPtr {
public:
  NSAutoPtr() noexcept : ptr(nullptr) {}
  // Takes over one reference (from alloc/init, copy or retain).
  explicit NSAutoPtr(T* p) noexcept : ptr(p) {}
  NSAutoPtr(NSAutoPtr&& other) noexcept : ptr(other.take()) {}
  NSAutoPtr& operator=(NSAutoPtr&& other) noexcept {
    if (this != &other) reset(other.take());
    return *this;
  }
  NSAutoPtr(const NSAutoPtr&) = delete;
  NSAutoPtr& operator=(const NSAutoPtr&) = delete;
  ~NSAutoPtr() { reset(nullptr); }

  // Releases the held object and holds p instead.
  void reset(T* p) noexcept {
    T* old = ptr;
    ptr = p;
    if (old) nsReleasePtr(old);
  }
  // Gives the reference up without releasing it.
  T* take() noexcept {
    T* p = ptr;
    ptr = nullptr;
    return p;
  }
  T* get() const noexcept { return ptr; }
  operator T*() const noexcept { return ptr; }

  T* ptr;
};

}  // namespace os

#endif
