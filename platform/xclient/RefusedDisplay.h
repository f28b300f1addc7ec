// Trying an X display again while it refuses: a server that its last client
// left resets itself and refuses connections for a moment meanwhile.
#ifndef XCLIENT_REFUSEDDISPLAY_H
#define XCLIENT_REFUSEDDISPLAY_H

#include <functional>

struct _XDisplay;

namespace xclient {

// How long a display that refuses is tried again.
const int kRefusedForMs = 3000;

enum class DisplayTry { Opened, Refused, GivenUp };

// Calls attempt until it opens the display or gives up, or until a refusal
// comes kRefusedForMs after the first try; pauses a little between refusals.
// True when it opened.
bool openWhileRefused(const std::function<DisplayTry()>& attempt);

// XOpenDisplay(name) tried again so; each try is Xlib's, without a bound. Null
// when it never opened.
_XDisplay* openXDisplayWhileRefused(const char* name);

}  // namespace xclient

#endif
