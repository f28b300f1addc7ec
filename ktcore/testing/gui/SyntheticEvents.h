// Mouse events made up by GUI tests and delivered to a window, as a user's would be.
// Objective-C++ only.
#ifndef TESTING_GUI_SYNTHETICEVENTS_H
#define TESTING_GUI_SYNTHETICEVENTS_H

#ifdef __OBJC__
#import <AppKit/AppKit.h>

namespace kttest {

NSEvent* mouseEvent(NSEventType type, NSWindow* window, NSPoint inWindow, int clicks);

// A press and release at a point of view; the release waits in the queue for the
// tracking loop that the press may start.
void click(NSView* view, NSPoint inView, int clicks);

}  // namespace kttest
#endif

#endif
