// Real X input for in-process GUI tests: where a point of a view lies on the X screen,
// and input sent through the XTest extension, then taken by the application.
// Objective-C++ only.
#ifndef TESTING_GUI_REALINPUT_H
#define TESTING_GUI_REALINPUT_H

#ifdef __OBJC__
#import <Foundation/NSGeometry.h>

#include "testing/xwindow/XInput.h"

@class NSView;
@class NSWindow;

namespace kttest {

// Root-window coordinates (origin top-left) of a point given in the view's coordinates.
NSPoint rootPoint(NSView* view, NSPoint inView);

// XTest input on the test's display, opened once for the process; check ok().
xwindow::XInput& realInput();

// Waits until the server has handled what was sent, then runs the loop until the
// application has taken it (a failure of the test when it does not, in time).
void takeRealInput();

// Takes GNUstep's first press of the process, which it mishandles, on a window of its
// own; realClick does so itself, other real pointer input calls it first.
void warmUpPointer();

// Gives the window the X input focus, as a window manager would on a click: GNUstep's
// own request is lost when made before the window was mapped, and keys then go nowhere.
void focusWindow(NSWindow* window);

// Moves the X input focus to the window by an X request alone, as another program or
// a window manager does, telling AppKit nothing; returns once the server has done so.
void moveXFocusTo(NSWindow* window);

// A click (with modifiers held) at a point of the view, taken by the application.
void realClick(NSView* view, NSPoint inView, unsigned modifiers = 0);

}  // namespace kttest
#endif

#endif
