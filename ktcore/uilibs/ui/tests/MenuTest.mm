#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "testing/LogCapture.h"
#include "plat/Exception.h"
#include "ui/Menu.h"
#include "ui/MenuBar.h"
#include "ui/MenuMac.h"

using kttest::LogCapture;

namespace {

// Items of the portable model only; the manager keeps no platform objects.
class PlainMenu : public ui::Menu::ItemManager, public ui::Menu {
public:
  PlainMenu() : ui::Menu(this, nullptr) {}
  ~PlainMenu() override { deleteItems(); }
  Item* createItem(const char* text, const char* image, Item*, ActionCallback* cb,
                   unsigned) override {
    return new Item(this, text, image, cb);
  }
  void removeItem(Item*) override {}
  void itemsChanged() override {}
};

// "a b - c": texts, a separator as "-".
std::string layout(const ui::Menu& menu) {
  std::string out;
  for (ui::Menu::Item* item : menu.items())
    out += (out.empty() ? "" : " ") + std::string(item->isSeparator() ? "-" : item->text());
  return out;
}

TEST(MenuGroups, InsertionsAndRemovalsKeepOneSeparatorBetweenGroups) {
  struct Step {
    int group;  // -1: remove the item named text
    const char* text;
  };
  struct Case {
    std::vector<Step> steps;
    const char* layout;
  } cases[] = {
      {{{3, "c"}, {1, "a"}}, "a - c"},
      {{{1, "a"}, {3, "c"}, {2, "b"}}, "a - b - c"},
      {{{2, "b1"}, {0, "a"}, {2, "b2"}, {0, "a2"}}, "a a2 - b1 b2"},
      {{{1, "a"}, {2, "b"}, {3, "c"}, {-1, "b"}}, "a - c"},
      {{{1, "a"}, {3, "c"}, {-1, "a"}}, "c"},
      {{{1, "a"}, {3, "c"}, {-1, "a"}, {1, "a"}}, "a - c"},
      {{{1, "a"}, {3, "c"}, {-1, "a"}, {4, "d"}}, "c - d"},
      {{{1, "a1"}, {1, "a2"}, {2, "b"}, {-1, "a1"}, {0, "z"}}, "z - a2 - b"},
      {{{1, "a"}, {2, "b1"}, {2, "b2"}, {-1, "b1"}, {3, "c"}}, "a - b2 - c"},
      {{{1, "a"}, {2, "b"}, {-1, "b"}, {-1, "a"}, {2, "b"}}, "b"},
  };
  for (const Case& c : cases) {
    PlainMenu menu;
    ui::MenuBar::Groups groups(&menu);
    std::vector<ui::Menu::Item*> made;
    std::string steps;
    for (const Step& s : c.steps) {
      steps += (s.group < 0 ? "-" : std::to_string(s.group)) + s.text + " ";
      if (s.group >= 0) {
        made.push_back(groups.insertItem(s.group, s.text, nullptr, nullptr, 0));
        continue;
      }
      for (ui::Menu::Item*& item : made)
        if (item && std::string(item->text()) == s.text) groups.removeItem(item);
    }
    EXPECT_EQ(c.layout, layout(menu)) << steps;
  }
}

class Calls : public ui::Menu::ActionCallback {
public:
  explicit Calls(const char* name, std::vector<std::string>* log) : name_(name), log_(log) {}
  void menuItemActivated(ui::Menu::Item* item) override {
    log_->push_back(name_ + " " + item->text());
    if (throwNext) {
      throwNext = false;
      throw plat::Exception("callback failed");
    }
  }
  bool throwNext = false;

private:
  std::string name_;
  std::vector<std::string>* log_;
};

void choose(ui::Menu::Item* item) {
  NSMenuItem* ns = ui::MenuMac::nsItem(item);
  [[ns target] performSelector:[ns action] withObject:ns];
}

class MenuMacTest : public uitest::GuiTest {};

TEST_F(MenuMacTest, ChoosingReachesTheNearestCallbackOfEnabledItems) {
  std::vector<std::string> log;
  Calls top("top", &log), own("own", &log);
  ui::MenuMac menu(&top, 0, nil);
  ui::Menu::Item* sub = menu.addItem("Sub", nullptr, nullptr, nullptr, ui::Menu::kSubmenu);
  ui::Menu::Item* inner = sub->submenu()->addItem("Inner", nullptr, nullptr, nullptr, 0);
  ui::Menu::Item* mine = menu.addItem("Mine", nullptr, nullptr, &own, 0);
  ui::Menu::Item* off = menu.addItem("Off", nullptr, nullptr, nullptr, 0);
  off->setEnabled(false);
  choose(inner);
  choose(mine);
  choose(off);
  EXPECT_EQ((std::vector<std::string>{"top Inner", "own Mine"}), log);
  EXPECT_FALSE(off->isEnabled());
}

TEST_F(MenuMacTest, ThrowingCallbackIsLoggedAndTheMenuStaysUsable) {
  kttest::LogCapture capture({"MenuMac"});
  std::vector<std::string> log;
  Calls top("top", &log);
  ui::MenuMac menu(&top, 0, nil);
  ui::Menu::Item* item = menu.addItem("Item", nullptr, nullptr, nullptr, 0);
  top.throwNext = true;
  choose(item);
  choose(item);
  EXPECT_EQ((std::vector<std::string>{"top Item", "top Item"}), log);
  EXPECT_EQ(std::vector<std::string>{"0 MenuMac: Unhandled exception: callback failed"},
            capture.lines);
}

TEST_F(MenuMacTest, MnemonicsBecomeKeyEquivalentsOnlyWhenAsked) {
  struct Case {
    unsigned flags;
    const char* label;
    const char* title;
    const char* key;
  } cases[] = {
      {1, "&Open", "Open", "o"},
      {1, "Save && &Quit", "Save & Quit", "q"},
      {1, "Plain", "Plain", ""},
      {0, "&Open", "Open", ""},
  };
  for (const Case& c : cases) {
    ui::MenuMac menu(nullptr, c.flags, nil);
    NSMenuItem* ns = ui::MenuMac::nsItem(menu.addItem(c.label, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(c.title, uitest::utf8([ns title])) << c.label;
    EXPECT_EQ(c.key, uitest::utf8([ns keyEquivalent])) << c.label << " flags " << c.flags;
  }
}

TEST_F(MenuMacTest, ShortcutsAndCheckMarks) {
  const unsigned kCommandBit = 1u << 26, kShiftBit = 1u << 25;
  ui::MenuMac menu(nullptr, 0, nil);
  ui::Menu::Item* item = menu.addItem("Item", nullptr, nullptr, nullptr, 0);
  NSMenuItem* ns = ui::MenuMac::nsItem(item);
  item->setShortcut('n' | kCommandBit | kShiftBit);
  EXPECT_EQ("n", uitest::utf8([ns keyEquivalent]));
  EXPECT_EQ(NSCommandKeyMask | NSShiftKeyMask, [ns keyEquivalentModifierMask]);
  item->setShortcut(0);
  EXPECT_EQ("", uitest::utf8([ns keyEquivalent]));
  EXPECT_FALSE(item->isChecked());
  item->setChecked(true);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(NSOnState, [ns state]);
}

TEST_F(MenuMacTest, ItemsFollowTheModelOrderAndForeignAnchorsMeanTheEnd) {
  ui::MenuMac menu(nullptr, 0, nil), other(nullptr, 0, nil);
  ui::Menu::Item* foreign = other.addItem("foreign", nullptr, nullptr, nullptr, 0);
  ui::Menu::Item* b = menu.addItem("b", nullptr, nullptr, nullptr, 0);
  menu.addItem("a", nullptr, b, nullptr, 0);
  menu.addItem(nullptr, nullptr, nullptr, nullptr, 0);
  menu.addItem("c", nullptr, foreign, nullptr, 0);
  NSMenu* ns = menu.nsMenu();
  std::vector<std::string> titles;
  for (NSInteger i = 0; i < [ns numberOfItems]; ++i)
    titles.push_back(
        [[ns itemAtIndex:i] isSeparatorItem] ? "-" : uitest::utf8([[ns itemAtIndex:i] title]));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "-", "c"}), titles);
  EXPECT_EQ("a b - c", layout(menu));
}

TEST_F(MenuMacTest, LeafItemsSkipSeparatorsAndOpenSubmenus) {
  ui::MenuMac menu(nullptr, 0, nil);
  menu.addItem("a", nullptr, nullptr, nullptr, 0);
  menu.addItem(nullptr, nullptr, nullptr, nullptr, 0);
  ui::Menu::Item* sub = menu.addItem("sub", nullptr, nullptr, nullptr, ui::Menu::kSubmenu);
  sub->submenu()->addItem("s1", nullptr, nullptr, nullptr, 0);
  sub->submenu()->addItem(nullptr, nullptr, nullptr, nullptr, 0);
  sub->submenu()->addItem("s2", nullptr, nullptr, nullptr, 0);
  std::vector<std::string> names;
  for (ui::Menu::Item* item : menu.leafItems()) names.push_back(item->text());
  EXPECT_EQ((std::vector<std::string>{"a", "s1", "s2"}), names);
  EXPECT_GT(menu.width(), 0);
}

TEST_F(MenuMacTest, DestroyedItemsLeaveNothingBehindThatPointsAtThem) {
  std::vector<std::string> log;
  Calls top("top", &log);
  NSMenu* ns = [[NSMenu alloc] initWithTitle:@"kept"];
  NSMenuItem* removed;
  NSMenuItem* deleted;
  id removedTarget;
  id deletedTarget;
  {
    ui::MenuMac menu(&top, 0, ns);
    ui::Menu::Item* first = menu.addItem("first", nullptr, nullptr, nullptr, 0);
    ui::Menu::Item* second = menu.addItem("second", nullptr, nullptr, nullptr, 0);
    removed = [ui::MenuMac::nsItem(first) retain];
    deleted = [ui::MenuMac::nsItem(second) retain];
    removedTarget = [[removed target] retain];
    deletedTarget = [[deleted target] retain];
    static_cast<ui::Menu&>(menu).removeItem(first);
    EXPECT_EQ(nullptr, first);
  }
  // The menu's destructor deleted the second item without the manager.
  EXPECT_EQ(0, [ns numberOfItems]);
  EXPECT_EQ(nil, [removed target]);
  EXPECT_EQ(nil, [deleted target]);
  [removedTarget performSelector:@selector(itemClicked:) withObject:removed];
  [deletedTarget performSelector:@selector(itemClicked:) withObject:deleted];
  EXPECT_TRUE(log.empty());
  for (id o : {(id)removed, (id)deleted, removedTarget, deletedTarget, (id)ns}) [o release];
}

}  // namespace
