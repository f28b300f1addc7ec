#include "testing/gui/RealInput.h"

#include <gtest/gtest.h>

#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>
#include <X11/Xlib.h>

#include <cmath>

#include "testing/gui/GuiCapture.h"
#include "testing/gui/TestWindow.h"
#include "testing/xwindow/OpenDisplay.h"

namespace kttest {

namespace {

const int kWarmUpWindowSize = 20;
// Clear of the application icon that GNUstep shows at the screen's bottom-left.
const int kWarmUpWindowOrigin = 300;

}  // namespace

NSPoint rootPoint(NSView* view, NSPoint inView) {
  NSWindow* window = [view window];
  NSPoint inWindow = [view convertPoint:inView toView:nil];
  NSPoint onScreen = [window convertBaseToScreen:inWindow];
  // GNUstep's screen has its origin bottom-left, the root window top-left.
  NSScreen* screen = [window screen] ? [window screen] : [NSScreen mainScreen];
  double height = [screen frame].size.height;
  return NSMakePoint(std::floor(onScreen.x), std::floor(height - onScreen.y));
}

namespace {

xwindow::XInput& openInput() {
  static xwindow::XInput input(nullptr);
  // The keyboard waits for the application that received keys to answer for them:
  // that is this process, which reads its events only while its loop runs.
  input.setWhileWaiting(&dispatchPendingEvents);
  return input;
}

}  // namespace

xwindow::XInput& realInput() {
  static xwindow::XInput& input = openInput();
  return input;
}

void takeRealInput() {
  realInput().sync();
  // The server has delivered the input: a ping behind it is answered once the
  // application has read it, however late that is under load.
  if (!pingAnswered()) ADD_FAILURE() << "the application did not take the real input";
}

void warmUpPointer() {
  static bool done = false;
  if (done) return;
  done = true;
  // GNUstep's back end reads its mouse settings at the first press, in a nested run
  // loop that takes the release first: the press then starts tracking after its own
  // release and waits for another. The first press goes where it does no harm.
  NSWindow* window = makeWindow(
      NSMakeRect(kWarmUpWindowOrigin, kWarmUpWindowOrigin, kWarmUpWindowSize, kWarmUpWindowSize));
  [window orderFront:nil];
  if (!waitUntilShown(window)) ADD_FAILURE() << "the warm-up window was not shown";
  NSPoint at =
      rootPoint([window contentView], NSMakePoint(kWarmUpWindowSize / 2, kWarmUpWindowSize / 2));
  realInput().clickAt(int(at.x), int(at.y));
  takeRealInput();
  closeWindow(window);
}

namespace {

// GNUstep's application starts following its key and main windows when it finishes
// launching, which the test harness never runs; key events go to that key window.
void followKeyWindows() {
  static bool done = false;
  if (done) return;
  done = true;
  struct {
    NSString* name;
    const char* selector;
  } const notes[] = {
      {NSWindowDidBecomeKeyNotification, "_windowDidBecomeKey:"},
      {NSWindowDidBecomeMainNotification, "_windowDidBecomeMain:"},
      {NSWindowDidResignKeyNotification, "_windowDidResignKey:"},
      {NSWindowDidResignMainNotification, "_windowDidResignMain:"},
  };
  for (const auto& n : notes) {
    SEL selector = sel_registerName(n.selector);
    if ([NSApp respondsToSelector:selector])
      [[NSNotificationCenter defaultCenter] addObserver:NSApp
                                               selector:selector
                                                   name:n.name
                                                 object:nil];
  }
}

}  // namespace

void focusWindow(NSWindow* window) {
  static Display* display = xwindow::openDisplay();
  if (!display) return;
  followKeyWindows();
  [window resignKeyWindow];
  [window makeKeyWindow];
  NSRect frame = [window frame];
  NSPoint centre =
      rootPoint([window contentView], NSMakePoint(frame.size.width / 2, frame.size.height / 2));
  realInput().moveTo(int(centre.x), int(centre.y));
  Window root, child;
  int rootX, rootY, x, y;
  unsigned mask;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  if (child != None) XSetInputFocus(display, child, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  takeRealInput();
}

void moveXFocusTo(NSWindow* window) {
  static Display* display = xwindow::openDisplay();
  if (!display) return;
  Window xWindow = (Window)[GSCurrentServer() windowDevice:[window windowNumber]];
  XSetInputFocus(display, xWindow, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
}

void realClick(NSView* view, NSPoint inView, unsigned modifiers) {
  warmUpPointer();
  NSWindow* window = [view window];
  // A person clicks into the window they work in: a press into a window that is not
  // key only makes it key (a test before may have left another window key, or the
  // application inactive).
  if (![NSApp isActive]) [NSApp activateIgnoringOtherApps:YES];
  if (![window isKeyWindow]) [window makeKeyAndOrderFront:nil];
  // A click before the window is on the X screen lands on what lies beneath.
  if (!waitUntilShown(window)) ADD_FAILURE() << "the window to click is not shown";
  NSPoint at = rootPoint(view, inView);
  realInput().clickAt(int(at.x), int(at.y), 1, modifiers);
  takeRealInput();
}

}  // namespace kttest
