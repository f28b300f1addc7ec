// Leaves what is allocated during a scope out of LeakSanitizer's check: for tests
// that throw through GNUstep's run loop on purpose. The exception skips the
// release of the autorelease pool GNUstep made there, so what was autoreleased
// in it stays allocated; a release build is unaffected.
#ifndef TESTING_LEAKCHECKOFF_H
#define TESTING_LEAKCHECKOFF_H

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace kttest {

class LeakCheckOff {
public:
  LeakCheckOff() {
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();
#endif
  }
  ~LeakCheckOff() {
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
  }
  LeakCheckOff(const LeakCheckOff&) = delete;
  LeakCheckOff& operator=(const LeakCheckOff&) = delete;
};

}  // namespace kttest

#endif
