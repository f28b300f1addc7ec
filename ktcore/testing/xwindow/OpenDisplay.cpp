/*
 * Opens displays through the shared opener that retries while refused.
 */
#include "testing/xwindow/OpenDisplay.h"

#include "xclient/RefusedDisplay.h"

namespace xwindow {

_XDisplay* openDisplay(const char* name) { return xclient::openXDisplayWhileRefused(name); }

}  // namespace xwindow
