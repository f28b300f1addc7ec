#include "ui/FocusFollower.h"

#include <cstddef>
#include <vector>

// Last: Xlibint.h defines min and max as macros.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace {

typedef Bool (*WireToEvent)(Display*, XEvent*, xEvent*);

// The focus events too: the back end must see the focus come and go between the keys
// exactly where the server sent it.
const int kHookedTypes[] = {FocusIn, KeyPress, KeyRelease, FocusOut};
// A wire event's type without the bit that marks it sent by a client.
const int kWireTypeMask = 0x7f;

// One display per process, the back end's. Never destroyed: Xlib may convert events
// while the process exits, after static objects are gone.
Display* followed = nullptr;
WireToEvent previous[LASTEvent] = {};
void (*focusInSeen)() = nullptr;
bool holding = false;
// In the server's order, from the FocusIn that began the hold. Unbounded: an event
// that passed them would reach the back end ahead of them.
std::vector<XEvent>& held() {
  static std::vector<XEvent>* events = new std::vector<XEvent>;
  return *events;
}

bool isKey(const XEvent& event) { return event.type == KeyPress || event.type == KeyRelease; }

// Runs inside Xlib, with the display locked.
Bool convert(Display* display, XEvent* event, xEvent* wire) {
  int type = wire->u.u.type & kWireTypeMask;
  // Installed on no other display; should one copy the hook, it converts as Xlib does.
  if (display != followed || type >= LASTEvent || !previous[type])
    return _XWireToEvent(display, event, wire);
  Bool converted = previous[type](display, event, wire);
  if (!converted) return converted;
  if (type == FocusIn && !holding) {
    holding = true;
    if (focusInSeen) focusInSeen();
  }
  if (!holding) return converted;
  held().push_back(*event);
  // Xlib queues nothing now; releaseHeld puts it back.
  return False;
}

}  // namespace

namespace ui {

bool FocusFollower::hook(Display* display, void (*onFocusIn)()) {
  if (!display || (followed && followed != display)) return false;
  if (followed) return true;
  XLockDisplay(display);
  focusInSeen = onFocusIn;
  followed = display;
  for (int type : kHookedTypes) previous[type] = XESetWireToEvent(display, type, convert);
  XUnlockDisplay(display);
  return true;
}

unsigned long FocusFollower::heldFocus(Display* display) {
  if (!display || display != followed) return 0;
  XLockDisplay(display);
  const std::vector<XEvent>& events = held();
  unsigned long window = events.empty() ? 0 : events.front().xfocus.window;
  XUnlockDisplay(display);
  return window;
}

void FocusFollower::releaseHeld(Display* display, unsigned long keyWindow, bool all) {
  if (!display || display != followed) return;
  XLockDisplay(display);
  std::vector<XEvent>& events = held();
  // The events up to the next FocusIn: the next window's from there on.
  size_t end = events.empty() ? 0 : 1;
  while (end < events.size() && (all || events[end].type != FocusIn)) end++;
  // Each goes before the queue's head: the last first keeps their order.
  for (size_t i = end; i-- > 0;) {
    XEvent& event = events[i];
    if (!isKey(event) || event.xkey.window == keyWindow) XPutBackEvent(display, &event);
  }
  events.erase(events.begin(), events.begin() + end);
  holding = !events.empty();
  XUnlockDisplay(display);
}

}  // namespace ui
