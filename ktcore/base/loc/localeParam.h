// The "Locale" parameter.
#ifndef LOC_LOCALEPARAM_H
#define LOC_LOCALEPARAM_H

#include "plat/StringParameter.h"

namespace loc {

// "Locale": ':'-separated locale names; empty selects the system's preferences.
extern plat::StringParameter localeParam;

}  // namespace loc

#endif
