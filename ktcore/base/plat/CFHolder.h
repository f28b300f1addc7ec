// Holds one CoreFoundation reference and releases it when owned.
#ifndef PLAT_CFHOLDER_H
#define PLAT_CFHOLDER_H

#include <CoreFoundation/CFBase.h>

namespace plat {

class CFHolder {
public:
  CFHolder() noexcept : owned(false), ref(nullptr) {}
  // owned: the reference came from a Create or Copy call and is released here.
  explicit CFHolder(CFTypeRef r, bool isOwned = true) noexcept : owned(isOwned), ref(r) {}
  CFHolder(CFHolder&& other) noexcept : owned(other.owned), ref(other.take()) {}
  CFHolder& operator=(CFHolder&& other) noexcept {
    if (this != &other) {
      bool isOwned = other.owned;
      reset(other.take(), isOwned);
    }
    return *this;
  }
  CFHolder(const CFHolder&) = delete;
  CFHolder& operator=(const CFHolder&) = delete;
  ~CFHolder() { reset(nullptr, false); }

  // Releases the held reference (when owned) and holds r instead.
  void reset(CFTypeRef r, bool isOwned = true) noexcept {
    CFTypeRef old = ref;
    bool wasOwned = owned;
    ref = r;
    owned = isOwned;
    if (old && wasOwned) CFRelease(old);
  }
  // Gives the reference up without releasing it.
  CFTypeRef take() noexcept {
    CFTypeRef r = ref;
    ref = nullptr;
    owned = false;
    return r;
  }

  CFTypeRef get() const noexcept { return ref; }
  // The reference as its CF type, e.g. as<CFStringRef>().
  template <class T>
  T as() const noexcept {
    return static_cast<T>(ref);
  }
  explicit operator bool() const noexcept { return ref != nullptr; }

  bool owned;
  CFTypeRef ref;
};

}  // namespace plat

#endif
