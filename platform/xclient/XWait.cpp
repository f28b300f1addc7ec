#include "xclient/XWait.h"

#include <poll.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>

#include "xclient/Clock.h"

namespace xclient {

bool waitOnDisplay(Display* display, double deadline, const std::function<bool()>& done,
                   int sliceMs) {
  for (;;) {
    // Sends what waits to be sent and queues what has come, without blocking.
    XEventsQueued(display, QueuedAfterFlush);
    if (done()) return true;
    double left = deadline - nowMs();
    if (left <= 0) return false;
    int ms = int(std::ceil(left));
    if (sliceMs > 0) ms = std::min(ms, sliceMs);
    pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, ms);
  }
}

bool waitForWindowEvent(Display* display, unsigned long window, int type, double deadline,
                        XEvent* event) {
  return waitOnDisplay(display, deadline, [&] {
    return XCheckTypedWindowEvent(display, window, type, event) == True;
  });
}

}  // namespace xclient
