// The monotonic clock, from the X client helpers (xclient/Clock.h), where the
// small X programs that link no GNUstep find it too.
#ifndef PLATFORM_PLATFORM_CLOCK_H
#define PLATFORM_PLATFORM_CLOCK_H

#include "xclient/Clock.h"

#endif
