// Opening an X display for a test's own client: a server that resets after its
// last client (one started without -noreset) refuses connections for a moment.
#ifndef TESTING_XWINDOW_OPENDISPLAY_H
#define TESTING_XWINDOW_OPENDISPLAY_H

struct _XDisplay;

namespace xwindow {

// The display (null: $DISPLAY), tried again while it refuses, for up to a few
// seconds (as long as the program tries); null when it never accepted.
_XDisplay* openDisplay(const char* name = nullptr);

}  // namespace xwindow

#endif
