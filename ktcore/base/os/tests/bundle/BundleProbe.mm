// Runs inside a built application wrapper and prints what the bundle queries
// answer there, one "key=value" line each.
#include <stdio.h>

#import <Foundation/Foundation.h>

#include "os/nsUtil.h"

namespace {
const char* orNull(const char* s) {
  return s ? s : "(null)";
}
}  // namespace

int main() {
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  printf("bundle=%s\n", orNull(os::getBundlePath(false)));
  printf("resources=%s\n", orNull(os::getResourcePath()));
  printf("identifier=%s\n", orNull(os::getBundleIdentifier()));
  NSString* probe = [[NSBundle mainBundle] pathForResource:@"probe" ofType:@"txt"];
  printf("probe=%s\n", orNull(probe ? [probe UTF8String] : nullptr));
  [pool release];
  return 0;
}
