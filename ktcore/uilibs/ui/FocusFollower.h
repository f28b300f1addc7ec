// The key window that follows the X input focus. Without a window manager GNUstep's
// back end resigns its key window when the focus leaves it even for a moment, takes
// no notice when the focus comes back, and drops every key while it has no key window.
#ifndef UI_FOCUSFOLLOWER_H
#define UI_FOCUSFOLLOWER_H

struct _XDisplay;

namespace ui {

// Once the back end's connection has read a FocusIn, the window of ours that holds
// the X focus becomes key and the application active, as a window manager's focus
// request would make them, unless a modal window holds the application and that
// window does not work when modal. The keys read after the FocusIn, and a FocusOut
// behind them, wait in Xlib until then: the back end hands the keys to that window
// instead of dropping those read together with the FocusIn, and sees the focus leave
// only after them. So a key that the server sends to a window of ours reaches it,
// however soon after the focus came, and no other window. The window is looked up
// when the follow runs:
// one that no longer has the focus is not made key, which would take the focus back
// (GNUstep asks the server for the focus of its key window).
class FocusFollower {
public:
  // Follows the back end's display from now on; once per process.
  static void start();
  // What the run loop runs after a FocusIn was read.
  static void follow();

private:
  // X side (unix/). Hooks the display's conversion of focus and key events; onFocusIn
  // runs inside Xlib for each FocusIn, and must make no Xlib call. False when another
  // display is followed already.
  static bool hook(_XDisplay* display, void (*onFocusIn)());
  // The window that holds the display's input focus now; 0 for none or PointerRoot.
  static unsigned long inputFocus(_XDisplay* display);
  // Puts the events held since the last FocusIn back at the head of the display's
  // queue, in their order, and holds no more until the next FocusIn. Keys sent to
  // another window than keyWindow (0: none) are dropped: the back end hands every key
  // to its key window, and one pressed where the focus was a moment before must not
  // arrive in the window that has it now.
  static void releaseHeld(_XDisplay* display, unsigned long keyWindow);

  // AppKit side (mac/): has follow run as soon as the loop has handled the events
  // read with the FocusIn, in whichever of the shell's modes it runs.
  static void followSoon();
};

}  // namespace ui

#endif
