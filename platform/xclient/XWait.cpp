/*
 * Sleeps on the display's connection between looks at Xlib's queue; the wait for a window's event
 * is the general wait with a check that takes the event out of the queue.
 */
#include "xclient/XWait.h"

#include <poll.h>

#include <X11/Xlib.h>

#include <algorithm>

#include "xclient/Clock.h"
#include "xclient/WaitReady.h"

namespace xclient {

bool waitOnDisplay(Display* display, double deadline, const std::function<bool()>& done,
                   int sliceMs) {
  for (;;) {
    // Sends what waits to be sent and queues what has come, without blocking.
    XEventsQueued(display, QueuedAfterFlush);
    if (done()) return true;
    // Looked at after done, so a deadline already past still gets one check.
    if (msLeft(deadline) == 0) return false;
    double until = sliceMs > 0 ? std::min(deadline, nowMs() + sliceMs) : deadline;
    waitReady(ConnectionNumber(display), POLLIN, until);
  }
}

bool waitForWindowEvent(Display* display, unsigned long window, int type, double deadline,
                        XEvent* event) {
  return waitOnDisplay(display, deadline, [&] {
    return XCheckTypedWindowEvent(display, window, type, event) == True;
  });
}

}  // namespace xclient
