#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "os/AppInfo.h"
#include "os/AppLoop.h"
#include "testing/gui/GuiCapture.h"
#include "ui/AppLoop.h"
#include "ui/AppMenuBar.h"
#include "ui/MenuMac.h"

namespace {

// The titles of an NSMenu, a separator as "-".
std::vector<std::string> titles(NSMenu* menu) {
  std::vector<std::string> out;
  for (NSInteger i = 0; i < [menu numberOfItems]; ++i) {
    NSMenuItem* item = [menu itemAtIndex:i];
    out.push_back([item isSeparatorItem] ? "-" : uitest::utf8([item title]));
  }
  return out;
}

NSMenu* submenu(ui::Menu::Item* item) { return [ui::MenuMac::nsItem(item) submenu]; }

class Chosen : public ui::Menu::ActionCallback {
public:
  void menuItemActivated(ui::Menu::Item* item) override { items.push_back(item); }
  std::vector<ui::Menu::Item*> items;
};

class AppMenuBarTest : public uitest::GuiTest {
protected:
  static void SetUpTestSuite() {
    uitest::GuiTest::SetUpTestSuite();
    os::AppInfo::setDisplayName("Wyx\u00ae Test");
  }
};

TEST_F(AppMenuBarTest, TheWindowsBarReadsAsTheApplicationExpects) {
  Chosen chosen;
  ui::AppMenuBar bar(&chosen, false, false, true);
  ui::Menu::Item* about = bar.aboutItem(0);
  EXPECT_EQ(about, bar.aboutItem(3));
  EXPECT_EQ((std::vector<std::string>{"Wyx Test", "Edit", "Window"}), titles(bar.root()->nsMenu()));
  EXPECT_EQ((std::vector<std::string>{"About Wyx Test", "-", "Hide Wyx Test", "Hide Others",
                                      "Show All", "-", "Quit Wyx Test"}),
            titles(submenu(bar.appMenuItem())));
  EXPECT_EQ((std::vector<std::string>{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Delete",
                                      "Select All"}),
            titles(submenu(bar.editMenu())));
  std::vector<std::string> window = titles(submenu(bar.windowMenu()));
  window.resize(5);  // Cocoa lists the windows after these
  EXPECT_EQ((std::vector<std::string>{"Close", "Minimize", "Zoom", "-", "Bring All to Front"}),
            window);
  EXPECT_EQ(bar.root()->nsMenu(), [NSApp mainMenu]);
  EXPECT_EQ(submenu(bar.windowMenu()), [NSApp windowsMenu]);

  NSMenuItem* quit = ui::MenuMac::nsItem(bar.quitItem());
  EXPECT_TRUE(sel_isEqual(@selector(terminate:), [quit action]));
  EXPECT_EQ(nil, [quit target]);

  // The Control shortcuts of Linux desktops, Alt being the mnemonic key; on
  // GNUstep a capital letter stands for the letter with Shift.
  struct Shortcut {
    NSMenu* menu;
    const char* title;
    const char* key;
    NSUInteger mask;
  };
  NSMenu* app = submenu(bar.appMenuItem());
  NSMenu* edit = submenu(bar.editMenu());
  NSMenu* win = submenu(bar.windowMenu());
  const Shortcut shortcuts[] = {
      {app, "Quit Wyx Test", "q", NSControlKeyMask},
      {app, "Hide Wyx Test", "h", NSControlKeyMask},
      {app, "Hide Others", "H", NSControlKeyMask},
      {edit, "Undo", "z", NSControlKeyMask},
      {edit, "Redo", "Z", NSControlKeyMask},
      {edit, "Cut", "x", NSControlKeyMask},
      {edit, "Copy", "c", NSControlKeyMask},
      {edit, "Paste", "v", NSControlKeyMask},
      {edit, "Delete", "", 0},
      {edit, "Select All", "a", NSControlKeyMask},
      {win, "Close", "w", NSControlKeyMask},
      {win, "Minimize", "m", NSControlKeyMask},
  };
  for (const Shortcut& s : shortcuts) {
    NSMenuItem* item = [s.menu itemWithTitle:[NSString stringWithUTF8String:s.title]];
    ASSERT_TRUE(item != nil) << s.title;
    EXPECT_EQ(s.key, uitest::utf8([item keyEquivalent])) << s.title;
    if (*s.key) {
      EXPECT_EQ(s.mask, [item keyEquivalentModifierMask]) << s.title;
    }
  }

  // About has no callback of its own: the bar's hears it.
  NSMenuItem* ns = ui::MenuMac::nsItem(about);
  [[ns target] performSelector:[ns action] withObject:ns];
  EXPECT_EQ(std::vector<ui::Menu::Item*>{about}, chosen.items);
}

TEST_F(AppMenuBarTest, MenusMadeLaterTakeTheirPlaces) {
  ui::AppMenuBar bar(nullptr, true, true, false);
  bar.helpMenu();
  bar.viewMenu();
  bar.fileMenu();
  EXPECT_EQ(bar.fileMenu(), bar.fileMenu());
  EXPECT_EQ((std::vector<std::string>{"Wyx Test", "File", "Edit", "View", "Window", "Help"}),
            titles(bar.root()->nsMenu()));
  EXPECT_EQ((std::vector<std::string>{"About Wyx Test", "-", "Preferences...", "-", "Hide Others",
                                      "Show All", "-", "Quit Wyx Test"}),
            titles(submenu(bar.appMenuItem())));
  EXPECT_EQ(nullptr, bar.extraFileItem("x", 0));
  std::vector<std::string> leaves;
  for (ui::Menu::Item* item : bar.leafItems()) leaves.push_back(item->text());
  EXPECT_EQ(5u + 7u + 4u, leaves.size());  // application, Edit and Window menus
}

TEST_F(AppMenuBarTest, QuitItemEndsTheLoopWithZero) {
  ui::AppLoop loop;
  ui::AppMenuBar bar(nullptr, false, false, true);
  uitest::Later choose([&] {
    NSMenu* app = submenu(bar.appMenuItem());
    [app performActionForItemAtIndex:[app indexOfItem:ui::MenuMac::nsItem(bar.quitItem())]];
  });
  EXPECT_EQ(0, loop.run());
}

// Validation waits for the loop (before it, it would make GNUstep's shared
// workspace, which starts gdnc), but is not lost: once the loop runs, Undo is
// disabled while nothing answers undo:, and Quit stays enabled. A bar made in
// the running loop validates at once.
TEST_F(AppMenuBarTest, EditMenuIsValidatedOnceTheLoopRuns) {
  ui::AppLoop loop;
  std::unique_ptr<ui::AppMenuBar> bar(new ui::AppMenuBar(nullptr, false, false, true));
  // Undo enabled, auto-enabled, Quit enabled; then the same for a bar made in the loop.
  std::vector<bool> before, inLoop;
  auto state = [](ui::AppMenuBar& b) {
    NSMenu* edit = submenu(b.editMenu());
    return std::vector<bool>{bool([[edit itemAtIndex:0] isEnabled]), bool([edit autoenablesItems]),
                             bool([ui::MenuMac::nsItem(b.quitItem()) isEnabled])};
  };
  uitest::Later check([&] {
    // The enabling comes from a zero-delay timer of the loop's, which on a busy
    // machine can come after this one.
    EXPECT_TRUE(
        kttest::runUntil([&] { return bool([submenu(bar->editMenu()) autoenablesItems]); }));
    before = state(*bar);
    bar.reset();
    ui::AppMenuBar made(nullptr, false, false, true);
    inLoop = state(made);
    os::AppLoop::quit(0);
  });
  loop.run();
  EXPECT_EQ((std::vector<bool>{false, true, true}), before);
  EXPECT_EQ((std::vector<bool>{false, true, true}), inLoop);
}

TEST_F(AppMenuBarTest, KeyEquivalentsAfterTheBarIsGoneReachNothing) {
  NSWindow* window = uitest::newWindow(NSMakeRect(0, 0, 50, 50), NSBorderlessWindowMask);
  Chosen chosen;
  { ui::AppMenuBar bar(&chosen, false, true, false); }
  EXPECT_EQ(nil, [NSApp mainMenu]);
  NSEvent* key = [NSEvent keyEventWithType:NSKeyDown
                                  location:NSMakePoint(0, 0)
                             modifierFlags:NSControlKeyMask
                                 timestamp:0
                              windowNumber:[window windowNumber]
                                   context:nil
                                characters:@","
               charactersIgnoringModifiers:@","
                                 isARepeat:NO
                                   keyCode:59];
  [NSApp sendEvent:key];
  EXPECT_TRUE(chosen.items.empty());
  uitest::closeWindow(window);
}

// The window menu lists every visible window; a bar destroyed while two are
// listed (a dialog up over the main window at quit) must not raise: from a
// destructor that ends the process.
TEST_F(AppMenuBarTest, ABarDestroyedWhileTwoWindowsAreListedRaisesNothing) {
  NSWindow* windows[2];
  {
    ui::AppMenuBar bar(nullptr, false, false, true);
    for (NSWindow*& w : windows) {
      w = uitest::newWindow(NSMakeRect(0, 0, 50, 50), NSTitledWindowMask);
      [w setTitle:@"listed"];
      [w orderFront:nil];
    }
    for (NSWindow* w : windows) EXPECT_TRUE(kttest::waitUntilShown(w));
  }
  EXPECT_EQ(nil, [NSApp windowsMenu]);
  for (NSWindow* w : windows) uitest::closeWindow(w);
}

// Activation orders front the windows hidden while the application was inactive: a
// menu window a destroyed bar left known there would be messaged after its free.
TEST_F(AppMenuBarTest, ABarShownAndDestroyedLeavesNoMenuWindowBehind) {
  for (int i = 0; i < 2; ++i) {
    ui::AppLoop loop;
    ui::AppMenuBar bar(nullptr, true, false, true);
    uitest::Later quit([] { os::AppLoop::quit(0); });
    loop.run();  // the running application shows its main menu
  }
  [NSApp activateIgnoringOtherApps:YES];
  NSWindow* probe = uitest::newWindow(NSMakeRect(0, 0, 50, 50), NSBorderlessWindowMask);
  [probe orderFront:nil];
  // Answered after every X event that the activation brought, each dispatched.
  EXPECT_TRUE(kttest::waitUntilShown(probe));
  std::vector<NSWindow*> shown;
  NSArray* windows = [NSApp windows];
  for (NSUInteger i = 0; i < [windows count]; i++)
    if ([[windows objectAtIndex:i] isVisible]) shown.push_back([windows objectAtIndex:i]);
  EXPECT_EQ(std::vector<NSWindow*>{probe}, shown) << "no menu window came back";
  uitest::closeWindow(probe);
}

// For looking at: the horizontal bar with the application menu open.
TEST_F(AppMenuBarTest, Screenshot) {
  // GNUstep shows a new main menu at once only while the application is active.
  [NSApp activateIgnoringOtherApps:YES];
  ui::AppMenuBar bar(nullptr, false, false, true);
  bar.aboutItem(0);
  bar.helpMenu();
  ASSERT_TRUE(kttest::waitUntilShown([bar.root()->nsMenu() window]));
  NSMenu* app = submenu(bar.appMenuItem());
  [[app menuRepresentation] setHighlightedItemIndex:0];
  [[bar.root()->nsMenu() menuRepresentation] setHighlightedItemIndex:0];
  [[bar.root()->nsMenu() menuRepresentation] detachSubmenu];
  [[bar.root()->nsMenu() menuRepresentation] attachSubmenuForItemAtIndex:0];
  ASSERT_TRUE(kttest::waitUntilShown([app window]));
  kttest::saveDisplayPng(kttest::screenshotPath("menubar"));
  [[bar.root()->nsMenu() menuRepresentation] detachSubmenu];
}

}  // namespace
