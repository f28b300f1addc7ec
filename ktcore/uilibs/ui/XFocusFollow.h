// Where the X server sends the keys, for an application object that must follow
// it: without a window manager GNUstep drops its key window when the focus leaves
// for a moment, and takes no notice when the focus comes back to one of its windows.
#ifndef UI_XFOCUSFOLLOW_H
#define UI_XFOCUSFOLLOW_H

struct _XDisplay;

namespace ui {

// From now on onFocusIn runs whenever the display's connection reads a FocusIn
// event, before the back end handles it. It runs inside Xlib: it must make no
// Xlib call, nor anything that may make one.
void watchFocusIn(_XDisplay* display, void (*onFocusIn)());

// The window that holds the display's input focus now; 0 for none or PointerRoot.
unsigned long inputFocus(_XDisplay* display);

}  // namespace ui

#endif
