// For tests that compare texts: binds the translation store (once) and selects
// English, whatever the machine's language preferences.
#ifndef TESTING_USEENGLISH_H
#define TESTING_USEENGLISH_H

#include <vector>

#include "loc/Localize.h"
#include "loc/localeParam.h"
#include "plat/String.h"

namespace kttest {

inline void useEnglish() {
  static bool bound = false;
  if (!bound) {
    std::vector<plat::String> noDirs;
    loc::Localize::instance()->init(noDirs);
    bound = true;
  }
  loc::localeParam.setParam("en_US", 50);
}

}  // namespace kttest

#endif
