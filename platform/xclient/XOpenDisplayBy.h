// XOpenDisplay within a deadline: Xlib waits for the server's answer to its
// connection without a bound, so the open runs on a thread of its own, which
// closes a display that opens after the caller has stopped waiting.
#ifndef XCLIENT_XOPENDISPLAYBY_H
#define XCLIENT_XOPENDISPLAYBY_H

struct _XDisplay;

namespace xclient {

// XOpenDisplay(name) (null: $DISPLAY) when it opens before deadline (nowMs);
// null when it does not open or has not by then.
_XDisplay* openDisplayBy(const char* name, double deadline);

}  // namespace xclient

#endif
