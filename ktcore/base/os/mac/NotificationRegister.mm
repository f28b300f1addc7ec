#include "os/NotificationRegister.h"

#import <Foundation/Foundation.h>

#include "os/mac/nsUtilLog.h"

@interface NotificationRegisterOC : NSObject {
@public
  os::NotificationRegister* cxx;
}
- (void)nfn:(NSNotification*)notification;
@end

@implementation NotificationRegisterOC
- (void)nfn:(NSNotification*)notification {
  os::NotificationRegister* registration = cxx;
  if (!registration || !registration->getCallback()) return;
  os::forwardCatching([&] { registration->getCallback()->notify(registration, notification); });
}
@end

namespace os {

NotificationRegister::NotificationRegister(NotificationCallback* cb, NSNotificationCenter* nc,
                                           NSString* name)
    : trampoline([[NotificationRegisterOC alloc] init]), callback(cb), center(nc), observer(nil) {
  trampoline->cxx = this;
  observer = trampoline;
  if (!name) return;
  // A C++ catch: @throw in Objective-C++ throws the unwinder's record, not what was caught.
  try {
    [center addObserver:observer selector:@selector(nfn:) name:name object:nil];
  } catch (...) {
    [center removeObserver:observer];
    trampoline->cxx = nullptr;
    [trampoline release];
    throw;
  }
}

NotificationRegister::~NotificationRegister() {
  [center removeObserver:observer];
  trampoline->cxx = nullptr;
  [trampoline release];
}

void NotificationRegister::add(NSString* name, id object) {
  [center addObserver:observer selector:@selector(nfn:) name:name object:object];
}

NotificationObserver::NotificationObserver(NSNotificationCenter* nc, id target, SEL selector,
                                           NSString* name, id object)
    : center(nc), observer(target) {
  if (selector) add(selector, name, object);
}

NotificationObserver::~NotificationObserver() { [center removeObserver:observer]; }

void NotificationObserver::add(SEL selector, NSString* name, id object) {
  [center addObserver:observer selector:selector name:name object:object];
}

}  // namespace os
