// The key window follows the X input focus on a display without a window manager:
// keys pressed on the real keyboard reach the window the X server sends them to.
#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/RealInput.h"
#include "testing/xwindow/BareWindow.h"
#include "testing/xwindow/XInput.h"

namespace {

const int kOtherSize = 8;
const int kMapTimeoutMs = 30000;
// Returns of the focus in one case: a key lost now and then shows among them.
const int kReturns = 50;

class KeyFocusTest : public uitest::GuiTest {
protected:
  // Two windows side by side, both shown, the key one (the right one or the left)
  // with the X focus.
  static ::testing::AssertionResult showTwo(NSWindow** left, NSWindow** right, bool rightKey) {
    *left = uitest::newWindow(NSMakeRect(100, 100, 200, 100), NSTitledWindowMask);
    *right = uitest::newWindow(NSMakeRect(350, 100, 200, 100), NSTitledWindowMask);
    NSWindow* key = rightKey ? *right : *left;
    [(rightKey ? *left : *right) orderFront:nil];
    [key makeKeyAndOrderFront:nil];
    if (!kttest::waitUntilShown(*left) || !kttest::waitUntilShown(*right))
      return ::testing::AssertionFailure() << "the windows were not shown";
    kttest::focusWindow(key);
    return ::testing::AssertionSuccess();
  }
};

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
    NSWindow *first = nil, *second = nil;
    ASSERT_TRUE(showTwo(&first, &second, false));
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

// A modal session on the window for as long as the case lasts, also when it fails.
class ModalSession {
public:
  explicit ModalSession(NSWindow* window)
      : session_(window ? [NSApp beginModalSessionForWindow:window] : nullptr) {}
  ~ModalSession() {
    if (session_) [NSApp endModalSession:session_];
  }
  ModalSession(const ModalSession&) = delete;
  ModalSession& operator=(const ModalSession&) = delete;

private:
  NSModalSession session_;
};

// The back end reads the FocusIn and a key pressed at once together, and translates
// the key before anything has made the window key again: the first key after the
// focus came back was dropped, a key pressed later arrived.
TEST_F(KeyFocusTest, AKeyPressedAsTheFocusComesBackReachesTheWindow) {
  xwindow::XInput& input = kttest::realInput();
  ASSERT_TRUE(input.ok());
  const struct {
    const char* name;
    bool modal;
  } cases[] = {
      {"a window", false},
      {"a modal dialog", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NSWindow* window = uitest::newWindow(NSMakeRect(100, 100, 200, 100), NSTitledWindowMask);
    [window makeKeyAndOrderFront:nil];
    ASSERT_TRUE(kttest::waitUntilShown(window));
    kttest::focusWindow(window);
    ModalSession modal(c.modal ? window : nil);
    xwindow::BareWindow other(nullptr, 0, 0, kOtherSize, kOtherSize, true);
    ASSERT_TRUE(other.map(kMapTimeoutMs));
    unsigned long xWindow = (unsigned long)[GSCurrentServer() windowDevice:[window windowNumber]];

    int lost = 0;
    for (int i = 0; i < kReturns; i++) {
      other.takeFocus();
      ASSERT_TRUE(kttest::runUntil([] { return ![NSApp isActive] && ![NSApp keyWindow]; }));
      bool first = false;
      auto watch = [&](NSEvent* e) {
        if (keyDownIn(e, window, @"m")) first = true;
      };
      ASSERT_TRUE(input.focusAndKey(xWindow, "m"));
      ASSERT_TRUE(kttest::runUntilDispatched([&](NSEvent* e) {
        watch(e);
        return [window isKeyWindow] && [NSApp isActive];
      }));
      // A later key arrives in any case: the first one came before it, or not at all.
      ASSERT_TRUE(input.focusAndKey(xWindow, "z"));
      ASSERT_TRUE(kttest::runUntilDispatched([&](NSEvent* e) {
        watch(e);
        return keyDownIn(e, window, @"z");
      }));
      if (!first) lost++;
    }
    EXPECT_EQ(0, lost) << "first keys lost after " << kReturns << " returns";
    uitest::closeWindow(window);
  }
}

// The focus comes back, a key is pressed and the focus moves on, all before the loop
// runs: the key was dropped, as the window that had the focus by then was made key
// (or none). It reaches the window it was pressed in; the focus stays where it went.
TEST_F(KeyFocusTest, AKeyPressedAsTheFocusPassesThroughReachesThatWindow) {
  xwindow::XInput& input = kttest::realInput();
  ASSERT_TRUE(input.ok());
  NSWindow *window = nil, *second = nil;
  ASSERT_TRUE(showTwo(&window, &second, false));
  xwindow::BareWindow other(nullptr, 0, 0, kOtherSize, kOtherSize, true);
  ASSERT_TRUE(other.map(kMapTimeoutMs));
  GSDisplayServer* server = GSCurrentServer();
  unsigned long xWindow = (unsigned long)[server windowDevice:[window windowNumber]];
  unsigned long secondX = (unsigned long)[server windowDevice:[second windowNumber]];
  const struct {
    const char* name;
    unsigned long then;
    NSWindow* key;  // the key window afterwards
  } cases[] = {
      {"on to another program", other.id(), nil},
      {"on to another window of ours", secondX, second},
  };
  // One pass each fails without the follower taking the keys FocusIn by FocusIn: the
  // focus is gone from the window whenever the loop comes to the key.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    other.takeFocus();
    ASSERT_TRUE(kttest::runUntil([] { return ![NSApp isActive] && ![NSApp keyWindow]; }));
    ASSERT_TRUE(input.focusAndKey(xWindow, "m", c.then));
    // One wait to its deadline at most: the case's alarm would end the binary.
    ASSERT_TRUE(kttest::runUntilDispatched([&](NSEvent* e) { return keyDownIn(e, window, @"m"); }))
        << "the key went nowhere";
    EXPECT_TRUE(kttest::runUntil([&] { return [NSApp keyWindow] == c.key; }))
        << "the key window is " << ([NSApp keyWindow] == window ? "the first" : "another");
    // Everything the application asked of the server before its answer is done.
    ASSERT_TRUE(kttest::pingAnswered(window));
    EXPECT_EQ(c.then == other.id(), other.hasFocus()) << "the focus was taken back";
  }
  uitest::closeWindow(second);
  uitest::closeWindow(window);
}

// While a modal dialog holds the application, the focus coming back to the window
// below it makes nothing key, and the key pressed there reaches no window, neither
// then nor once the dialog has the focus again.
TEST_F(KeyFocusTest, AModalDialogKeepsTheKeysForTheWindowBelowIt) {
  xwindow::XInput& input = kttest::realInput();
  ASSERT_TRUE(input.ok());
  NSWindow *below = nil, *dialog = nil;
  ASSERT_TRUE(showTwo(&below, &dialog, true));
  {
    ModalSession modal(dialog);
    xwindow::BareWindow other(nullptr, 0, 0, kOtherSize, kOtherSize, true);
    ASSERT_TRUE(other.map(kMapTimeoutMs));
    other.takeFocus();
    ASSERT_TRUE(kttest::runUntil([] { return ![NSApp isActive] && ![NSApp keyWindow]; }));

    // Watched on every event dispatched from the return to the window below on, up
    // to the key pressed once the dialog has the focus again.
    bool strayKey = false, belowKey = false;
    auto watch = [&](NSEvent* e) {
      if ([below isKeyWindow]) belowKey = true;
      if ([e type] == NSKeyDown && [[e charactersIgnoringModifiers] isEqualToString:@"m"])
        strayKey = true;
    };
    GSDisplayServer* server = GSCurrentServer();
    ASSERT_TRUE(input.focusAndKey((unsigned long)[server windowDevice:[below windowNumber]], "m"));
    ASSERT_TRUE(kttest::pingAnswered(dialog, kttest::kEventDeadline, watch));
    EXPECT_FALSE([below isKeyWindow]);
    EXPECT_FALSE([NSApp keyWindow]);

    ASSERT_TRUE(input.focusAndKey((unsigned long)[server windowDevice:[dialog windowNumber]], "z"));
    ASSERT_TRUE(kttest::runUntilDispatched([&](NSEvent* e) {
      watch(e);
      return keyDownIn(e, dialog, @"z");
    }));
    EXPECT_FALSE(belowKey) << "the window below became key";
    EXPECT_FALSE(strayKey) << "the key pressed in the window below came through";
  }
  uitest::closeWindow(dialog);
  uitest::closeWindow(below);
}

// The focus comes to one window of ours, a key is pressed there, and the focus moves
// on to another before the loop runs: the keys held for the follow went to the window
// that had the focus by then, later none. A key reaches the window it was pressed in.
TEST_F(KeyFocusTest, AKeyPressedWhereTheFocusWasStaysOutOfTheNextWindow) {
  xwindow::XInput& input = kttest::realInput();
  ASSERT_TRUE(input.ok());
  NSWindow *first = nil, *second = nil;
  // The application has the X focus first, so that the focus going away ends its key window.
  ASSERT_TRUE(showTwo(&first, &second, true));
  ASSERT_TRUE([second isKeyWindow]);
  ASSERT_TRUE([NSApp isActive]);
  GSDisplayServer* server = GSCurrentServer();
  unsigned long firstX = (unsigned long)[server windowDevice:[first windowNumber]];
  unsigned long secondX = (unsigned long)[server windowDevice:[second windowNumber]];
  xwindow::BareWindow other(nullptr, 0, 0, kOtherSize, kOtherSize, true);
  ASSERT_TRUE(other.map(kMapTimeoutMs));
  int strays = 0, lost = 0;
  for (int i = 0; i < kReturns; i++) {
    other.takeFocus();
    ASSERT_TRUE(kttest::runUntil([] { return ![NSApp isActive] && ![NSApp keyWindow]; }));
    ASSERT_TRUE(input.focusAndKey(firstX, "m"));
    ASSERT_TRUE(input.focusAndKey(secondX, "z"));
    bool stray = false, arrived = false;
    ASSERT_TRUE(kttest::runUntilDispatched([&](NSEvent* e) {
      if (keyDownIn(e, second, @"m")) stray = true;
      if (keyDownIn(e, first, @"m")) arrived = true;
      return keyDownIn(e, second, @"z");
    }));
    if (stray) strays++;
    if (!arrived) lost++;
  }
  EXPECT_EQ(0, strays) << "keys pressed in the first window that arrived in the second, of "
                       << kReturns;
  EXPECT_EQ(0, lost) << "keys pressed in the first window that never arrived there, of "
                     << kReturns;
  uitest::closeWindow(second);
  uitest::closeWindow(first);
}

}  // namespace
