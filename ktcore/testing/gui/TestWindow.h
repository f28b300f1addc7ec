// Borderless windows for GUI tests, owned by the test. Objective-C++ only.
#ifndef TESTING_GUI_TESTWINDOW_H
#define TESTING_GUI_TESTWINDOW_H

#ifdef __OBJC__
#import <Foundation/NSGeometry.h>

@class NSView;
@class NSWindow;

namespace kttest {

// A borderless window of class cls (nil: NSWindow) that closing does not release;
// contentView, when given, fills it. End it with closeWindow.
NSWindow* makeWindow(NSRect frame, NSView* contentView = nil, Class cls = nil);
// Closes and releases the window.
void closeWindow(NSWindow* window);

}  // namespace kttest
#endif

#endif
