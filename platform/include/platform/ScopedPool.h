// An autorelease pool around one call or block of Objective-C++ code: made on
// entry, released on every way out, exceptions included.
#ifndef PLATFORM_PLATFORM_SCOPEDPOOL_H
#define PLATFORM_PLATFORM_SCOPEDPOOL_H

#ifdef __OBJC__
#import <Foundation/NSAutoreleasePool.h>

class ScopedPool {
public:
  ScopedPool() : pool_([[NSAutoreleasePool alloc] init]) {}
  ~ScopedPool() { [pool_ release]; }
  ScopedPool(const ScopedPool&) = delete;
  ScopedPool& operator=(const ScopedPool&) = delete;

private:
  NSAutoreleasePool* pool_;
};
#endif

#endif
