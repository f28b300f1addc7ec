/*
 * Calls back as soon as Xlib converts a FocusIn from the wire, before the program takes it from
 * the queue, and asks the server which window has the focus.
 */
#include "ui/XFocusFollow.h"

#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace {

typedef Bool (*WireToEvent)(Display*, XEvent*, xEvent*);

// One display per process: the back end's.
WireToEvent convertFocusIn = nullptr;
void (*focusInSeen)() = nullptr;

Bool onFocusInWire(Display* display, XEvent* event, xEvent* wire) {
  Bool converted = convertFocusIn(display, event, wire);
  if (converted && focusInSeen) focusInSeen();
  return converted;
}

}  // namespace

namespace ui {

void watchFocusIn(Display* display, void (*onFocusIn)()) {
  if (!display) return;
  focusInSeen = onFocusIn;
  WireToEvent previous = XESetWireToEvent(display, FocusIn, onFocusInWire);
  // A second call gets the hook itself back; storing that would make onFocusInWire call itself
  // without end.
  if (previous != onFocusInWire) convertFocusIn = previous;
}

unsigned long inputFocus(Display* display) {
  if (!display) return 0;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

}  // namespace ui
