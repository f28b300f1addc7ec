// Windows and synthetic mouse events for the shell's Cocoa tests.
#ifndef UI_TESTS_COCOAFIXTURE_H
#define UI_TESTS_COCOAFIXTURE_H

#import <AppKit/AppKit.h>

namespace uitest {

// A borderless key window on screen, mapped and drawn; the caller releases it.
NSWindow* makeWindow(int width, int height);

NSEvent* mouseEvent(NSEventType type, NSWindow* window, NSPoint inWindow, int clicks);

// A press and release at a point of view; the release waits in the queue for
// the tracking loop that the press may start.
void click(NSView* view, NSPoint inView, int clicks);

// Sends one event of type at a point of view to its window.
void sendMouse(NSEventType type, NSView* view, NSPoint inView);

// Moves the X pointer over a point of view, and lets the window system's
// motion events arrive.
void movePointer(NSView* view, NSPoint inView);
// Moves the X pointer to a screen corner outside every test window.
void movePointerAway();

}  // namespace uitest

#endif
