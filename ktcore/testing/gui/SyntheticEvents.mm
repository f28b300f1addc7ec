#include "testing/gui/SyntheticEvents.h"

namespace kttest {

NSEvent* mouseEvent(NSEventType type, NSWindow* window, NSPoint inWindow, int clicks) {
  return [NSEvent mouseEventWithType:type
                            location:inWindow
                       modifierFlags:0
                           timestamp:[[NSProcessInfo processInfo] systemUptime]
                        windowNumber:[window windowNumber]
                             context:nil
                         eventNumber:0
                          clickCount:clicks
                            pressure:1];
}

void click(NSView* view, NSPoint inView, int clicks) {
  NSWindow* window = [view window];
  // A person clicks into an active application: GNUstep deactivates it when a window
  // that held the X focus closes (a test before), and a press then only activates it.
  if (![NSApp isActive]) [NSApp activateIgnoringOtherApps:YES];
  NSPoint p = [view convertPoint:inView toView:nil];
  [NSApp postEvent:mouseEvent(NSLeftMouseUp, window, p, clicks) atStart:NO];
  [window sendEvent:mouseEvent(NSLeftMouseDown, window, p, clicks)];
  // A view that did not track leaves the release queued.
  NSEvent* left = [NSApp nextEventMatchingMask:NSLeftMouseUpMask
                                     untilDate:[NSDate distantPast]
                                        inMode:NSDefaultRunLoopMode
                                       dequeue:YES];
  if (left) [window sendEvent:left];
}

}  // namespace kttest
