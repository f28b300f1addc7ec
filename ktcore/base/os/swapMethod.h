// Replacing the implementation of an Objective-C instance method.
#ifndef OS_SWAPMETHOD_H
#define OS_SWAPMETHOD_H

#ifdef __OBJC__
#include <objc/runtime.h>

namespace os {

// Replaces the implementation of cls's instance method selector; returns the
// previous one, or null (nothing replaced) when cls has no such method.
IMP swapMethodImplementation(Class cls, SEL selector, IMP implementation);

// The same with implementation a plain function (id self, SEL selector, the
// method's arguments...): the previous one comes back typed alike, so that it is
// called as it is. An IMP has another function type, cast through a plain one.
template <typename Fn>
Fn swapMethod(Class cls, SEL selector, Fn implementation) {
  typedef void (*Plain)();
  IMP previous = swapMethodImplementation(
      cls, selector, reinterpret_cast<IMP>(reinterpret_cast<Plain>(implementation)));
  return reinterpret_cast<Fn>(reinterpret_cast<Plain>(previous));
}

}  // namespace os
#endif

#endif
