// The key window that follows the X input focus. Without a window manager GNUstep's
// back end resigns its key window when the focus leaves it even for a moment, takes
// no notice when the focus comes back, and drops every key while it has no key window.
#ifndef UI_FOCUSFOLLOWER_H
#define UI_FOCUSFOLLOWER_H

struct _XDisplay;

namespace ui {

// From a FocusIn on, the back end's connection holds the focus and key events it reads
// in Xlib, in the server's order, until the run loop has handled that read. Then, for
// each FocusIn held, the window of ours that it came to becomes key and the
// application active, as a window manager's focus request would make them (unless a
// modal window holds the application and that window does not work when modal), and
// the back end takes the events up to the next FocusIn: each key reaches the window
// the server sent it to, however late the loop runs and wherever the focus has gone
// since, and the back end sees the focus leave only after those keys. Following asks
// the server for no focus: the focus is where the server has put it.
class FocusFollower {
public:
  // Follows the back end's display from now on; once per process.
  static void start();
  // What the run loop runs after a FocusIn was read.
  static void follow();

private:
  // X side (unix/). Hooks the display's conversion of focus and key events; onFocusIn
  // runs inside Xlib for the FocusIn that begins a hold, and must make no Xlib call.
  // False when another display is followed already.
  static bool hook(_XDisplay* display, void (*onFocusIn)());
  // The window of the FocusIn at the head of the events held; 0 when none are held.
  static unsigned long heldFocus(_XDisplay* display);
  // Puts the events held up to the next FocusIn (all: every one) back at the head of
  // the display's queue, in their order; the rest stay held. Keys sent to another
  // window than keyWindow (0: none) are dropped: the back end hands every key to its
  // key window, and one pressed in a window that could not be made key must arrive in
  // no other.
  static void releaseHeld(_XDisplay* display, unsigned long keyWindow, bool all);

  // AppKit side (mac/): has follow run as soon as the loop has handled the events
  // read with the FocusIn, in whichever of the shell's modes it runs.
  static void followSoon();
};

}  // namespace ui

#endif
