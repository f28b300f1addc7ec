// The log source "Localize", shared by the units of this module.
#ifndef LOC_LOCLOG_H
#define LOC_LOCLOG_H

#include "plat/LogSrc.h"

namespace loc {

extern plat::LogSrc vlog;

}  // namespace loc

#endif
