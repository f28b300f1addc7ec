// For tests that compare texts: binds the translation store (once) and selects
// English, whatever the machine's language preferences.
#ifndef LOC_TESTING_USEENGLISH_H
#define LOC_TESTING_USEENGLISH_H

#include <vector>

#include "loc/Localize.h"
#include "loc/localeParam.h"
#include "plat/String.h"

namespace loc {
namespace testing {

inline void useEnglish() {
  static bool bound = false;
  if (!bound) {
    std::vector<plat::String> noDirs;
    Localize::instance()->init(noDirs);
    bound = true;
  }
  localeParam.setParam("en_US", 50);
}

}  // namespace testing
}  // namespace loc

#endif
