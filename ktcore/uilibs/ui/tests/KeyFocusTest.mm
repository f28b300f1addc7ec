// The key window follows the X input focus on a display without a window manager:
// keys pressed on the real keyboard reach the window the X server sends them to.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/RealInput.h"
#include "testing/xwindow/BareWindow.h"
#include "testing/xwindow/XInput.h"

namespace {

const int kOtherSize = 8;
const int kMapTimeoutMs = 30000;

class KeyFocusTest : public uitest::GuiTest {};

bool keyDownIn(NSEvent* e, NSWindow* window, NSString* characters) {
  return [e type] == NSKeyDown && [e window] == window &&
         [[e charactersIgnoringModifiers] isEqualToString:characters];
}

// GNUstep gives up its key window when the focus goes to another program, and when
// the focus comes back to one of its windows, or goes from its key window to another
// of its windows, it keeps what it had: the keys went nowhere, or to the wrong window.
TEST_F(KeyFocusTest, KeysReachTheWindowThatTheXFocusMovedTo) {
  xwindow::XInput& input = kttest::realInput();
  ASSERT_TRUE(input.ok());
  const struct {
    const char* name;
    bool viaOtherProgram;
  } cases[] = {
      {"back from another program's window", true},
      {"from the key window to another of ours", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NSWindow* first = uitest::newWindow(NSMakeRect(100, 100, 200, 100), NSTitledWindowMask);
    NSWindow* second = uitest::newWindow(NSMakeRect(350, 100, 200, 100), NSTitledWindowMask);
    [second orderFront:nil];
    [first makeKeyAndOrderFront:nil];
    ASSERT_TRUE(kttest::waitUntilShown(first));
    ASSERT_TRUE(kttest::waitUntilShown(second));
    kttest::focusWindow(first);
    ASSERT_TRUE([first isKeyWindow]);
    ASSERT_TRUE([NSApp isActive]);

    if (c.viaOtherProgram) {
      xwindow::BareWindow other(nullptr, 0, 0, kOtherSize, kOtherSize, true);
      ASSERT_TRUE(other.map(kMapTimeoutMs));
      other.takeFocus();
      ASSERT_TRUE(kttest::runUntil([] { return ![NSApp isActive] && ![NSApp keyWindow]; }));
    }
    kttest::moveXFocusTo(second);
    ASSERT_TRUE(kttest::runUntil([&] { return [second isKeyWindow] && [NSApp isActive]; }))
        << "the key window is " << ([NSApp keyWindow] == first ? "the first" : "none");

    ASSERT_TRUE(input.key("k"));
    EXPECT_TRUE(kttest::runUntilDispatched([&](NSEvent* e) { return keyDownIn(e, second, @"k"); }))
        << "the key went nowhere";
    uitest::closeWindow(second);
    uitest::closeWindow(first);
  }
}

}  // namespace
