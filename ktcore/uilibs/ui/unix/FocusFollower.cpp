#include "ui/FocusFollower.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <cstddef>

namespace {

typedef Bool (*WireToEvent)(Display*, XEvent*, xEvent*);

// The FocusOut too: the back end must not see the focus leave before it has had the
// keys that came while the focus was here.
const int kHookedTypes[] = {FocusIn, KeyPress, KeyRelease, FocusOut};
// Far more than come before the loop runs again; past them events pass as they come.
const size_t kMaxHeld = 64;
// A wire event's type without the bit that marks it sent by a client.
const int kWireTypeMask = 0x7f;

// One display per process, the back end's. Fixed storage: Xlib may convert events
// while the process exits, after static objects are gone.
Display* followed = nullptr;
WireToEvent previous[LASTEvent] = {};
void (*focusInSeen)() = nullptr;
bool holding = false;
XEvent held[kMaxHeld];
size_t heldCount = 0;

// Runs inside Xlib, with the display locked.
Bool convert(Display* display, XEvent* event, xEvent* wire) {
  int type = wire->u.u.type & kWireTypeMask;
  // Installed on no other display; should one copy the hook, it converts as Xlib does.
  if (display != followed || type >= LASTEvent || !previous[type])
    return _XWireToEvent(display, event, wire);
  Bool converted = previous[type](display, event, wire);
  if (!converted) return converted;
  if (type == FocusIn) {
    holding = true;
    if (focusInSeen) focusInSeen();
    return converted;
  }
  if (!holding || heldCount == kMaxHeld) return converted;
  held[heldCount++] = *event;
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

unsigned long FocusFollower::inputFocus(Display* display) {
  if (!display) return 0;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

void FocusFollower::releaseHeld(Display* display, unsigned long keyWindow) {
  if (!display || display != followed) return;
  XLockDisplay(display);
  holding = false;
  // Each goes before the queue's head: the last first keeps their order.
  while (heldCount > 0) {
    XEvent& event = held[--heldCount];
    const bool key = event.type == KeyPress || event.type == KeyRelease;
    if (!key || event.xkey.window == keyWindow) XPutBackEvent(display, &event);
  }
  XUnlockDisplay(display);
}

}  // namespace ui
