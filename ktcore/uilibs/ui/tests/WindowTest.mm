#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/ViewNotify.h"
#include "ui/Window.h"

// Counts the key presses that reach it as first responder.
@interface KeyCountingViewOC : NSView {
@public
  int keys;
}
@end

@implementation KeyCountingViewOC
- (BOOL)acceptsFirstResponder {
  return YES;
}
- (void)keyDown:(NSEvent*)event {
  ++keys;
}
@end

namespace {

// Records every operation by name; answers as configured.
class Delegate : public ui::WindowDelegate {
public:
  bool canBecomeKeyWindow(NSWindow*) override { return note("canBecomeKey"), true; }
  bool canBecomeMainWindow(NSWindow* w) override {
    return note("canBecomeMain"), ui::superCanBecomeMain(w);
  }
  bool sendEvent(NSWindow*, NSEvent*) override { return note("sendEvent"), consumeEvents; }
  NSRect constrainFrameRect(NSWindow*, NSRect frame, NSScreen*) override {
    note("constrain");
    return NSOffsetRect(frame, 1, 0);
  }
  bool shouldClose(NSWindow*) override { return note("shouldClose"), allowClose; }
  void willClose(NSWindow*) override { note("willClose"); }
  void didResize(NSWindow*) override { note("didResize"); }
  void didMove(NSWindow*) override { note("didMove"); }
  void willMove(NSWindow*) override { note("willMove"); }
  void didMiniaturize(NSWindow*) override { note("didMiniaturize"); }
  void didDeminiaturize(NSWindow*) override { note("didDeminiaturize"); }
  void didBecomeKey(NSWindow*) override { note("didBecomeKey"); }
  void didResignKey(NSWindow*) override { note("didResignKey"); }
  void didEndSheet(NSWindow*) override { note("didEndSheet"); }

  void note(const char* what) { log.push_back(what); }

  std::vector<std::string> log;
  bool allowClose = false;
  bool consumeEvents = false;
};

class WindowTest : public uitest::GuiTest {};

const NSUInteger kStyle = NSTitledWindowMask | NSClosableWindowMask | NSResizableWindowMask;

TEST_F(WindowTest, WithoutDelegateItNeverBecomesKeyAndIsNotConstrained) {
  ui::Window w(nullptr, kStyle, false, NSMakeRect(0, 0, 50, 50));
  EXPECT_FALSE([w.window() canBecomeKeyWindow]);
  NSRect far = NSMakeRect(-5000, 90000, 10, 10);
  EXPECT_TRUE(NSEqualRects(far, [w.window() constrainFrameRect:far
                                                      toScreen:[NSScreen mainScreen]]));
  EXPECT_EQ(nil, [w.window() delegate]);
}

TEST_F(WindowTest, DelegateNotificationsReachTheirOperations) {
  Delegate d;
  ui::Window w(&d, kStyle, false, NSMakeRect(0, 0, 50, 50));
  struct Case {
    NSString* notification;
    const char* operation;
  } cases[] = {
      {NSWindowDidResizeNotification, "didResize"},
      {NSWindowWillMoveNotification, "willMove"},
      {NSWindowDidMoveNotification, "didMove"},
      {NSWindowDidMiniaturizeNotification, "didMiniaturize"},
      {NSWindowDidDeminiaturizeNotification, "didDeminiaturize"},
      {NSWindowDidBecomeKeyNotification, "didBecomeKey"},
      {NSWindowDidResignKeyNotification, "didResignKey"},
      {NSWindowDidEndSheetNotification, "didEndSheet"},
  };
  for (const Case& c : cases) {
    d.log.clear();
    [[NSNotificationCenter defaultCenter] postNotificationName:c.notification object:w.window()];
    EXPECT_EQ(std::vector<std::string>{c.operation}, d.log) << [c.notification UTF8String];
  }
  d.log.clear();
  EXPECT_TRUE([w.window() canBecomeKeyWindow]);
  NSRect r = NSMakeRect(10, 10, 20, 20);
  EXPECT_TRUE(NSEqualRects(NSOffsetRect(r, 1, 0), [w.window() constrainFrameRect:r toScreen:nil]));
  EXPECT_EQ((std::vector<std::string>{"canBecomeKey", "constrain"}), d.log);
}

TEST_F(WindowTest, EventsTheDelegateConsumesNeverReachTheWindow) {
  Delegate d;
  ui::Window w(&d, kStyle, false, NSMakeRect(0, 0, 50, 50));
  KeyCountingViewOC* view = [[KeyCountingViewOC alloc] initWithFrame:NSMakeRect(0, 0, 50, 50)];
  [w.window() setContentView:view];
  [w.window() makeKeyAndOrderFront:nil];
  [w.window() makeFirstResponder:view];
  NSEvent* key = [NSEvent keyEventWithType:NSKeyDown
                                  location:NSMakePoint(0, 0)
                             modifierFlags:0
                                 timestamp:0
                              windowNumber:[w.window() windowNumber]
                                   context:nil
                                characters:@"x"
               charactersIgnoringModifiers:@"x"
                                 isARepeat:NO
                                   keyCode:53];
  for (bool consume : {false, true}) {
    d.consumeEvents = consume;
    [w.window() sendEvent:key];
  }
  EXPECT_EQ(1, view->keys);
  [view release];
}

TEST_F(WindowTest, CloseButtonAsksShouldClose) {
  Delegate d;
  ui::Window w(&d, kStyle, false, NSMakeRect(0, 0, 50, 50));
  [w.window() orderFront:nil];
  d.log.clear();  // what showing it asked depends on the window server
  [w.window() performClose:nil];
  EXPECT_TRUE([w.window() isVisible]);
  EXPECT_EQ(std::vector<std::string>{"shouldClose"}, d.log);
  d.log.clear();
  d.allowClose = true;
  [w.window() performClose:nil];
  EXPECT_FALSE([w.window() isVisible]);
  EXPECT_EQ((std::vector<std::string>{"shouldClose", "willClose"}), d.log);
}

TEST_F(WindowTest, DetachedOrDestroyedWindowCallsNothing) {
  Delegate d;
  NSWindow* kept;
  {
    ui::Window w(&d, kStyle, false, NSMakeRect(0, 0, 50, 50));
    kept = [w.window() retain];
    [kept orderFront:nil];
    w.detach();
    d.log.clear();
    EXPECT_TRUE([kept isVisible]);
    [[NSNotificationCenter defaultCenter] postNotificationName:NSWindowDidResizeNotification
                                                        object:kept];
    EXPECT_FALSE([kept canBecomeKeyWindow]);
  }
  EXPECT_FALSE([kept isVisible]);  // destroying the holder closed it
  [[NSNotificationCenter defaultCenter] postNotificationName:NSWindowDidMoveNotification
                                                      object:kept];
  [kept release];
  EXPECT_TRUE(d.log.empty());
}

TEST_F(WindowTest, AdoptedWindowReportsToTheNewDelegate) {
  Delegate d;
  ui::Window first(nullptr, kStyle, false, NSMakeRect(0, 0, 50, 50));
  ui::Window second(&d, first.window());
  EXPECT_TRUE([first.window() canBecomeKeyWindow]);
  EXPECT_EQ(std::vector<std::string>{"canBecomeKey"}, d.log);
}

class FrameLog : public ui::ViewNotify {
public:
  void viewFrameChanged(NSView* view) override { views.push_back(view); }
  std::vector<NSView*> views;
};

TEST_F(WindowTest, ObservedViewsReportEachFrameChangeOnce) {
  NSView* a = [[NSView alloc] initWithFrame:NSMakeRect(0, 0, 10, 10)];
  NSView* b = [[NSView alloc] initWithFrame:NSMakeRect(0, 0, 10, 10)];
  FrameLog log;
  {
    ui::ViewNotifyCxx observer(&log, a);
    observer.observe(b);
    [a setFrame:NSMakeRect(0, 0, 20, 10)];
    [b setFrameSize:NSMakeSize(5, 5)];
  }
  [a setFrame:NSMakeRect(0, 0, 30, 10)];
  EXPECT_EQ((std::vector<NSView*>{a, b}), log.views);
  [a release];
  [b release];
}

}  // namespace
