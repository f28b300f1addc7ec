// A menu item's shortcut pressed on the real keyboard, through the X server and
// GNUstep's key-equivalent handling.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "rfb/keysym.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/RealInput.h"
#include "testing/xwindow/XInput.h"
#include "ui/AppMenuBar.h"
#include "ui/MenuMac.h"

namespace {

class Count : public ui::Menu::ActionCallback {
public:
  void menuItemActivated(ui::Menu::Item*) override { calls++; }
  int calls = 0;
};

class MenuShortcutTest : public uitest::GuiTest {};

// GNUstep enables every item of a menu that is not on screen before it
// matches a key equivalent, unless the item's target says otherwise.
TEST_F(MenuShortcutTest, DisabledItemsShortcutDoesNotRunItsCallback) {
  xwindow::XInput& input = kttest::realInput();
  ASSERT_TRUE(input.ok());
  ui::AppMenuBar bar(nullptr, false, false, false);
  Count count;
  ui::Menu::Item* file = bar.fileMenu();
  ui::Menu::Item* open = file->submenu()->addItem("Open", nullptr, nullptr, &count, 0);
  open->setShortcut('o' | rfb::kControlBit);  // Command-O

  NSWindow* window = uitest::newWindow(NSMakeRect(100, 100, 200, 100), NSTitledWindowMask);
  [window makeKeyAndOrderFront:nil];
  ASSERT_TRUE(kttest::waitUntilShown(window));
  // Keys go to the window with the X input focus: GNUstep's own request, made before
  // the window was mapped, is lost, and the focus is wherever a test before left it.
  kttest::focusWindow(window);
  ASSERT_TRUE([window isKeyWindow]);

  struct Step {
    bool enabled;
    int calls;
  } steps[] = {{false, 0}, {true, 1}, {false, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.enabled ? "enabled" : "disabled");
    open->setEnabled(s.enabled);
    // GNUstep takes Alt_L, which the Alt modifier presses, for Command.
    ASSERT_TRUE(input.key("o", xwindow::XInput::Alt));
    // The key's release comes after the press that matched the shortcut, or did not.
    ASSERT_TRUE(kttest::runUntilDispatched([](NSEvent* e) {
      return [e type] == NSKeyUp && [[e charactersIgnoringModifiers] isEqualToString:@"o"];
    }));
    EXPECT_EQ(s.calls, count.calls);
    EXPECT_EQ(s.enabled, open->isEnabled());
    EXPECT_EQ(s.enabled, bool([ui::MenuMac::nsItem(open) isEnabled]));
  }
  uitest::closeWindow(window);
}

}  // namespace
