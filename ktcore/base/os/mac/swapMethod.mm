#include "os/swapMethod.h"

namespace os {

IMP swapMethodImplementation(Class cls, SEL selector, IMP implementation) {
  Method method = class_getInstanceMethod(cls, selector);
  if (!method) return nullptr;
  return method_setImplementation(method, implementation);
}

}  // namespace os
