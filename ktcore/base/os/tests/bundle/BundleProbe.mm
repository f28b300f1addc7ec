// Runs inside a built application wrapper and prints what the bundle queries
// answer there, one "key=value" line each.
#include <cstdio>

#import <Foundation/Foundation.h>

#include "os/nsUtil.h"
#include "platform/ScopedPool.h"

namespace {
const char* orNull(const char* s) { return s ? s : "(null)"; }
}  // namespace

int main() {
  ScopedPool pool;
  printf("bundle=%s\n", orNull(os::getBundlePath(false)));
  printf("resources=%s\n", orNull(os::getResourcePath()));
  printf("identifier=%s\n", orNull(os::getBundleIdentifier()));
  NSString* probe = [[NSBundle mainBundle] pathForResource:@"probe" ofType:@"txt"];
  printf("probe=%s\n", orNull(probe ? [probe UTF8String] : nullptr));
  return 0;
}
