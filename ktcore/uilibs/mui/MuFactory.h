// How every element class makes its elements: through the platform's hook, then into
// the parent.
#ifndef MUI_MUFACTORY_H
#define MUI_MUFACTORY_H

#include <utility>

#include "mui/MuContainer.h"
#include "plat/Exception.h"

namespace mui {

// Fails the check named hookName when the platform left the hook empty.
inline void checkHook(bool present, const char* hookName, const char* file, int line) {
  if (!present) {
    plat::AssertionFail fail(hookName, file, line);
    plat::failAssertion(fail);
  }
}

// The create function of an element class: hook(parent, args...), handed to the parent,
// which owns it from then on.
template <class T, class... H, class... A>
T* createChild(T* (*hook)(MuContainer*, H...), const char* hookName, MuContainer* parent,
               A&&... args) {
  checkHook(hook != nullptr, hookName, __FILE__, __LINE__);
  T* element = hook(parent, std::forward<A>(args)...);
  parent->addChild(element);
  return element;
}

}  // namespace mui

#endif
