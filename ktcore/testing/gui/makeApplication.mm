#include "testing/gui/makeApplication.h"

#import <AppKit/NSApplication.h>

#include <platform/ScopedPool.h>

namespace kttest {

void makeApplication() {
  ScopedPool pool;
  [NSApplication sharedApplication];
}

}  // namespace kttest
