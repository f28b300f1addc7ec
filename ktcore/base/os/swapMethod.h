// Replacing the implementation of an Objective-C instance method.
#ifndef OS_SWAPMETHOD_H
#define OS_SWAPMETHOD_H

#ifdef __OBJC__
#include <objc/runtime.h>

namespace os {

// Replaces the implementation of cls's instance method selector; returns the
// previous one, or null (nothing replaced) when cls has no such method.
IMP swapMethodImplementation(Class cls, SEL selector, IMP implementation);

}  // namespace os
#endif

#endif
