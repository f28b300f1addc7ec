#include "os/KvoRegister.h"

#import <Foundation/Foundation.h>

#include "os/mac/nsUtilLog.h"

namespace {
// Report the new value.
const NSKeyValueObservingOptions kObserveOptions = NSKeyValueObservingOptions(1);
}

@interface KvoRegisterOC : NSObject {
@public
  os::KvoRegister* cxx;
}
@end

@implementation KvoRegisterOC
- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary*)change
                       context:(void*)context {
  os::KvoRegister* registration = cxx;
  if (!registration || !registration->getCallback()) return;
  os::forwardCatching([&] { registration->getCallback()->observe(registration, object, keyPath); });
}
@end

namespace os {

KvoRegister::KvoRegister(KvoCallback* cb, id observed, NSString* path)
    : trampoline([[KvoRegisterOC alloc] init]),
      callback(cb),
      observer(nil),
      object(observed),
      keyPath([path copy]) {
  trampoline->cxx = this;
  observer = trampoline;
  // A C++ catch: @throw in Objective-C++ throws the unwinder's record, not what was caught.
  try {
    [object addObserver:observer forKeyPath:keyPath options:kObserveOptions context:NULL];
  } catch (...) {
    [keyPath release];
    trampoline->cxx = nullptr;
    [trampoline release];
    throw;
  }
}

KvoRegister::~KvoRegister() {
  [object removeObserver:observer forKeyPath:keyPath];
  [keyPath release];
  trampoline->cxx = nullptr;
  [trampoline release];
}

KvoObserver::KvoObserver(id target, id observed, NSString* path, int options, void* context)
    : observer(target), object(observed), keyPath([path copy]) {
  try {
    [object addObserver:observer
             forKeyPath:keyPath
                options:NSKeyValueObservingOptions(options)
                context:context];
  } catch (...) {
    [keyPath release];
    throw;
  }
}

KvoObserver::~KvoObserver() {
  [object removeObserver:observer forKeyPath:keyPath];
  [keyPath release];
}

}  // namespace os
