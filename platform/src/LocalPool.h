// CoreFoundation calls need no autorelease pool of their caller; Foundation
// does. Each stand-in call that makes Foundation objects runs inside its own.
#ifndef PLATFORM_SRC_LOCALPOOL_H
#define PLATFORM_SRC_LOCALPOOL_H

#import <Foundation/NSAutoreleasePool.h>

class LocalPool {
 public:
  LocalPool() : pool_([[NSAutoreleasePool alloc] init]) {}
  ~LocalPool() { [pool_ release]; }
  LocalPool(const LocalPool&) = delete;
  LocalPool& operator=(const LocalPool&) = delete;

 private:
  NSAutoreleasePool* pool_;
};

#endif
