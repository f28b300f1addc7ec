#include "CocoaFixture.h"

#include <gtest/gtest.h>

#include "testing/gui/GuiCapture.h"
#include "testing/gui/RealInput.h"
#include "testing/gui/SyntheticEvents.h"
#include "testing/gui/TestWindow.h"

// Borderless windows refuse to become key, and a click into a window that is
// not key only activates it.
@interface KtKeyWindow : NSWindow
@end

@implementation KtKeyWindow
- (BOOL)canBecomeKeyWindow {
  return YES;
}
@end

namespace uitest {

// Away from the screen's corners, where other GUI test binaries that share the
// display put and capture their windows.
const NSPoint kWindowOrigin = {600, 400};

NSWindow* makeWindow(int width, int height) {
  NSRect frame = NSMakeRect(kWindowOrigin.x, kWindowOrigin.y, width, height);
  NSWindow* window = kttest::makeWindow(frame, nil, [KtKeyWindow class]);
  [window makeKeyAndOrderFront:nil];
  EXPECT_TRUE(kttest::waitUntilShown(window));
  return window;
}

NSEvent* mouseEvent(NSEventType type, NSWindow* window, NSPoint inWindow, int clicks) {
  return kttest::mouseEvent(type, window, inWindow, clicks);
}

void click(NSView* view, NSPoint inView, int clicks) { kttest::click(view, inView, clicks); }

void sendMouse(NSEventType type, NSView* view, NSPoint inView) {
  NSWindow* window = [view window];
  [window sendEvent:mouseEvent(type, window, [view convertPoint:inView toView:nil], 1)];
}

namespace {

void warpTo(int x, int y) {
  kttest::realInput().moveTo(x, y);
  // Once the server has the move, the crossing and motion events exist; a ping
  // behind them is answered once the application has read them.
  EXPECT_TRUE(kttest::pingAnswered());
}

}  // namespace

void movePointer(NSView* view, NSPoint inView) {
  NSPoint inWindow = [view convertPoint:inView toView:nil];
  NSPoint screen = [[view window] convertBaseToScreen:inWindow];
  // X counts y from the top of the screen, AppKit from the bottom.
  double height = [[NSScreen mainScreen] frame].size.height;
  warpTo(int(screen.x), int(height - screen.y));
}

void movePointerAway() { warpTo(1270, 1010); }

}  // namespace uitest
