// Waiting on an X display until something holds or a deadline passes: what the
// server sends is read into Xlib's queue as it comes, and nothing but the
// connection is slept on.
#ifndef XCLIENT_XWAIT_H
#define XCLIENT_XWAIT_H

#include <functional>

struct _XDisplay;
union _XEvent;

namespace xclient {

// Until done() holds or deadline (nowMs) passes. done is asked at once, then
// whenever the display has sent something, and at least every sliceMs when that
// is above 0 (for what it checks besides the display). What was asked to be
// sent is sent first. Whether done held.
bool waitOnDisplay(_XDisplay* display, double deadline, const std::function<bool()>& done,
                   int sliceMs = 0);

// Until an event of type for window is queued; it is then taken into event.
// Other events stay queued. False at the deadline.
bool waitForWindowEvent(_XDisplay* display, unsigned long window, int type, double deadline,
                        _XEvent* event);

}  // namespace xclient

#endif
