#include "os/AutoreleasePool.h"

#import <Foundation/NSAutoreleasePool.h>

namespace os {

AutoreleasePool::AutoreleasePool() : pool_([[NSAutoreleasePool alloc] init]) {}

AutoreleasePool::~AutoreleasePool() {
  drain();
  [[NSAutoreleasePool alloc] init];
}

void AutoreleasePool::drain() {
  NSAutoreleasePool* pool = (NSAutoreleasePool*)pool_;
  pool_ = nullptr;
  [pool release];
}

}  // namespace os
