// Keys as a Linux user presses them: letters typed into a field stay text,
// Alt with a button's mnemonic presses it, the Control shortcuts edit the
// field, Tab reaches every control, and Return and Escape do what the
// focused control or the dialog means by them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LiveProgram.h"
#include "ProgramFixture.h"
#include "testing/gui/GuiCapture.h"
#include "testing/xwindow/BareWindow.h"

namespace wyxtest {
namespace {

using xwindow::XInput;

const char kWindow[] = "wyxpermissionscreator";
const char kAddDialog[] = "systemauthadd";
const char kEdit[] = "permissionstring";
const char kList[] = "split/list";
// A few pixels into a text field from a corner.
const int kInsideField = 8;
// Sorted by display name: "daemon (daemon)" before "root (root)".
const char kTwoEntries[] = "-Permissions=root:f,daemon:d";
const int kRootOfTwo = 1;
const int kOnlyRow = 0;
// The permissions of a custom entry, each with an allow and a deny box.
const size_t kPermissionRows = 11;

class RealInputKeys : public ProgramFixture {
protected:
  // From the right end of a choice: inside its pop-up button and its menu.
  static const int kInsideMenu = 100;

  // The path of the focused control below the window, "" when none has the focus.
  static std::string focused(const Layout& l) {
    std::string prefix = std::string(kWindow) + "/s1/f1/main/";
    for (const Element& e : l.elements)
      if (e.focused() && e.path.compare(0, prefix.size(), prefix) == 0)
        return e.path.substr(prefix.size());
    return "";
  }

  // The controls that a key moving the focus visits, one press each, until the
  // focus is back where it started, or one press more than the expected round.
  static std::vector<std::string> visit(LiveProgram& p, const char* key, unsigned modifiers,
                                        const std::vector<std::string>& round) {
    EXPECT_TRUE(p.sync());
    std::string first = focused(p.layout());
    std::vector<std::string> seen;
    while (seen.size() <= round.size()) {
      p.input().key(key, modifiers);
      ::testing::AssertionResult handled = p.sync();
      EXPECT_TRUE(handled);
      if (!handled) break;
      seen.push_back(focused(p.layout()));
      if (seen.back() == first) break;
    }
    return seen;
  }
};

// A letter typed into the edit field goes into the text; it never presses
// the button whose mnemonic it is.
TEST_F(RealInputKeys, LettersTypedIntoTheFieldStayText) {
  auto p = startWindow({kTwoEntries});
  ASSERT_TRUE(p->clickRow(kList, kRootOfTwo));
  ASSERT_TRUE(p->sync());
  Element edit = p->layout().find(kEdit);
  ASSERT_TRUE(p->click(kEdit, edit.width - kInsideField, kInsideField));
  p->input().key("End");
  p->input().type(",rob:v");
  p->input().key("k", XInput::Alt);  // names no control: types nothing either
  EXPECT_TRUE(p->waitFor([](const Layout& l) {
    return l.find(kEdit)["value"] == "root:f,daemon:d,rob:v";
  })) << p->layout().find(kEdit)["value"];
  ASSERT_TRUE(p->sync());
  Layout l = p->layout();
  EXPECT_EQ("root:f,daemon:d", l.permissions);
  EXPECT_FALSE(l.hasDialog("systemauthadd")) << "no dialog opened by a letter";
  EXPECT_EQ("root:f,daemon:d,rob:v", l.find(kEdit)["value"]);
  EXPECT_TRUE(p->stop());
}

// With the list focused a bare letter presses nothing either; Alt with the
// mnemonic presses the button, in the window and in the add dialog.
TEST_F(RealInputKeys, AltWithTheMnemonicPressesTheButton) {
  auto p = startWindow({kTwoEntries});
  ASSERT_TRUE(p->clickRow(kList, kRootOfTwo));
  ASSERT_TRUE(p->sync());
  p->input().type("ra");
  ASSERT_TRUE(p->sync());
  EXPECT_EQ("root:f,daemon:d", p->layout().permissions);
  EXPECT_FALSE(p->layout().hasDialog("systemauthadd"));

  p->input().key("a", XInput::Alt);
  ASSERT_TRUE(p->waitForDialog("systemauthadd"));
  ASSERT_TRUE(p->sync());
  p->input().key("Escape");
  EXPECT_TRUE(p->waitFor([](const Layout& l) { return !l.hasDialog("systemauthadd"); }));
  EXPECT_EQ("root:f,daemon:d", p->layout().permissions);

  p->input().key("r", XInput::Alt);
  EXPECT_TRUE(p->waitForPermissions("daemon:d"));
  // The default button's key equivalent is Return; its mnemonic works as well.
  p->input().key("p", XInput::Alt);
  EXPECT_TRUE(p->waitFor([](const Layout& l) {
    return l.find("permissionstring")["value"] == "daemon:d";
  })) << "Alt+P is Refresh Parameter";
  EXPECT_TRUE(p->stop());
}

// The Control shortcuts edit the field as on any Linux desktop (through the
// Edit menu's key equivalents) and press no button.
TEST_F(RealInputKeys, ControlShortcutsEditTheField) {
  auto p = startWindow({"-Permissions=root:f"});
  Element edit = p->layout().find(kEdit);
  ASSERT_TRUE(p->click(kEdit, edit.width - kInsideField, kInsideField));
  // Waits for the field to show text: a slow build takes its keys later.
  auto shows = [&](const std::string& text) {
    bool shown = p->waitFor([&](const Layout& l) { return l.find(kEdit)["value"] == text; });
    return shown ? ::testing::AssertionSuccess()
                 : ::testing::AssertionFailure() << p->layout().find(kEdit)["value"];
  };
  p->input().key("a", XInput::Control);
  p->input().type("alice:v");
  EXPECT_TRUE(shows("alice:v")) << "Control+A selects all, typing replaces it";
  p->input().key("a", XInput::Control);
  p->input().key("c", XInput::Control);
  p->input().key("End");
  p->input().type(",");
  p->input().key("v", XInput::Control);
  EXPECT_TRUE(shows("alice:v,alice:v")) << "Control+C, then Control+V";
  p->input().key("z", XInput::Control);
  EXPECT_TRUE(shows("alice:v,")) << "Control+Z takes the paste back";
  p->input().key("z", XInput::Control | XInput::Shift);
  EXPECT_TRUE(shows("alice:v,alice:v")) << "Control+Shift+Z does it again";
  p->input().key("Home");
  p->input().key("End", XInput::Shift);
  p->input().key("x", XInput::Control);
  EXPECT_TRUE(shows("")) << "Control+X";
  p->input().key("v", XInput::Control);
  EXPECT_TRUE(shows("alice:v,alice:v"));
  p->input().key("r", XInput::Control);
  ASSERT_TRUE(p->sync());
  Layout l = p->layout();
  EXPECT_EQ("root:f", l.permissions) << "the field's text is stored only when asked to";
  EXPECT_FALSE(l.hasDialog("systemauthadd"));
  p->input().key("q", XInput::Control);
  EXPECT_EQ(0, p->waitForExit()) << "Control+Q quits";
}

// Tab visits every control that takes input, in the order a person reads
// the window, and comes round again; Shift+Tab goes back the same way.
TEST_F(RealInputKeys, TabWithNothingSelected) {
  auto p = startWindow({kTwoEntries});
  // Nothing selected yet: Remove and the permission controls take no input.
  EXPECT_EQ("schemeChoice", focused(p->layout()));
  const std::vector<std::string> unselected = {
      "split/list",       "split/buttons/add", "tl/refreshtext", "tl/refreshui",
      "permissionstring", "layout/aboutLink",  "schemeChoice"};
  EXPECT_EQ(unselected, visit(*p, "Tab", 0, unselected));
  p->input().key("Tab", XInput::Shift);
  ASSERT_TRUE(p->sync());
  EXPECT_EQ("layout/aboutLink", focused(p->layout())) << "Shift+Tab wraps round to the last";
  EXPECT_TRUE(p->screenshot(kWindow, kttest::screenshotPath("keys-link-focused")));
  EXPECT_TRUE(p->stop());
}

// With a custom entry selected its permission boxes are in the loop too, row
// by row; the focused list shows it.
TEST_F(RealInputKeys, TabAndShiftTabThroughACustomEntry) {
  auto p = startWindow({"-Permissions=root:s,daemon:d"});
  ASSERT_TRUE(p->clickRow(kList, kRootOfTwo));
  ASSERT_TRUE(p->sync());
  ASSERT_EQ(kList, focused(p->layout()));
  std::vector<std::string> expected = {"split/buttons/add", "split/buttons/remove",
                                       "settings/l/permset/choice"};
  const size_t beforeTheBoxes = expected.size();
  std::string prefix = std::string(kWindow) + "/s1/f1/main/";
  for (const Element& e : p->layout().elements)
    if (e.type == "check" && e.path.find("/permcustom/") != std::string::npos)
      expected.push_back(e.path.substr(prefix.size()));
  EXPECT_EQ(2 * kPermissionRows, expected.size() - beforeTheBoxes)
      << "an allow and a deny box for each permission";
  for (const char* last : {"tl/refreshtext", "tl/refreshui", "permissionstring", "layout/aboutLink",
                           "schemeChoice", "split/list"})
    expected.push_back(last);
  std::vector<std::string> forward = visit(*p, "Tab", 0, expected);
  EXPECT_EQ(expected, forward);
  EXPECT_TRUE(p->screenshot(kWindow, kttest::screenshotPath("keys-list-focused")));

  std::vector<std::string> reversed(expected.rbegin() + 1, expected.rend());
  reversed.push_back(kList);
  std::vector<std::string> backward = visit(*p, "Tab", XInput::Shift, reversed);
  EXPECT_EQ(reversed, backward);
  EXPECT_EQ("root:s,daemon:d", p->layout().permissions) << "moving the focus changes nothing";
  EXPECT_TRUE(p->stop());
}

// Return in an open pop-up chooses the highlighted item and Escape closes it;
// neither reaches the window's default button ("Refresh Parameter", which
// would rewrite the field and store the entries again).
TEST_F(RealInputKeys, ReturnInAnOpenPopUpChooses) {
  auto p = startWindow({kTwoEntries});
  ASSERT_EQ("schemeChoice", focused(p->layout()));
  auto scheme = [&]() {
    EXPECT_TRUE(p->sync());
    return p->layout().find("schemeChoice")["value"];
  };
  p->input().key("space");
  p->input().key("Down");
  p->input().key("Return");
  EXPECT_EQ("1", scheme()) << "the second scheme chosen";
  p->input().key("space");
  p->input().key("Up");
  p->input().key("Escape");
  EXPECT_EQ("1", scheme()) << "Escape chooses nothing";
  p->input().key("space");
  p->input().key("Up");
  p->input().key("Return");
  EXPECT_EQ("0", scheme());

  // Opened by the mouse, the menu holds the keys until a click closes it: a
  // Return pressed meanwhile is not handed to the default button afterwards.
  Element choice = p->layout().find("schemeChoice");
  ASSERT_TRUE(p->click("schemeChoice", choice.width - kInsideMenu, choice.height / 2));
  p->input().key("Return");
  // The release and the key handled before the pointer moves on: the pop-up reads
  // where the pointer is now, so a release it came to late would choose the item
  // the pointer had reached by then.
  ASSERT_TRUE(p->sync());
  // The second item, below the first, which opens over the choice.
  ASSERT_TRUE(p->clickMenuItem(choice.x + choice.width - kInsideMenu,
                               choice.y + choice.height / 2 + choice.height, 1));
  EXPECT_EQ("1", scheme()) << "the item clicked";
  Layout l = p->layout();
  EXPECT_EQ("root:f,daemon:d", l.find("permissionstring")["value"]);
  EXPECT_EQ("root:f,daemon:d", l.permissions);
  EXPECT_TRUE(p->stop());
}

// In the add dialog letters go into the name, Return adds and closes, Escape
// closes without adding; Tab moves within the dialog.
TEST_F(RealInputKeys, ReturnAndEscapeInTheAddDialog) {
  auto p = startWindow({"-Permissions=daemon:d"});
  auto open = [&]() {
    p->input().key("a", XInput::Alt);
    bool up = p->waitForDialog(kAddDialog) && p->sync();
    return up && p->click(std::string(kAddDialog) + "/#0/name", kInsideField, kInsideField);
  };
  ASSERT_TRUE(open());
  p->input().type("bin");
  ASSERT_TRUE(p->sync());
  EXPECT_EQ("bin", p->layout().find(std::string(kAddDialog) + "/#0/name")["value"]);
  p->input().key("Tab", XInput::Shift);
  ASSERT_TRUE(p->sync());
  EXPECT_EQ("1", p->layout().find(std::string(kAddDialog) + "/#0/type")["focused"]);
  EXPECT_TRUE(p->screenshot(kAddDialog, kttest::screenshotPath("keys-add-type-focused")));
  p->input().key("Return");
  EXPECT_TRUE(p->waitFor([](const Layout& l) { return !l.hasDialog(kAddDialog); }));
  // Sorted in among the entries there, with the preset a new entry takes.
  const std::string added = "bin:d,daemon:d";
  EXPECT_TRUE(p->waitForPermissions(added)) << p->layout().permissions;

  ASSERT_TRUE(open());
  p->input().type("sys");
  p->input().key("Escape");
  EXPECT_TRUE(p->waitFor([](const Layout& l) { return !l.hasDialog(kAddDialog); }));
  ASSERT_TRUE(p->sync());
  EXPECT_EQ(added, p->layout().permissions);
  EXPECT_TRUE(p->stop());
}

// The program reads the X focus's return from another program and a key pressed at
// once together: the key went nowhere, as no window of the program was key yet. Each
// first key reaches the field, in the main window and in the add dialog; also when the
// focus goes back to the other program at once, before the program takes the key (the
// key went nowhere, as the follower made key the window that had the focus by then).
TEST_F(RealInputKeys, AKeyPressedAsTheFocusComesBackGoesIntoTheField) {
  // The smallest count that fails without the follower holding the keys: there the
  // first key was lost in 49 of 50 returns, and a single return failed 28 of 28
  // times, with every core busy too; and one that moves on at once failed every time
  // while the follower looked where the focus was. The shell's KeyFocusTest hunts
  // rarer losses.
  const int kReturns = 1;
  const int kOtherSize = 8;
  const struct {
    const char* name;
    const char* dialog;
    std::string field;
    bool movesOn;  // the focus goes back to the other program right after the key
  } cases[] = {
      {"the main window", kWindow, kEdit, false},
      {"the add dialog", kAddDialog, std::string(kAddDialog) + "/#0/name", false},
      {"the main window, the focus moving on", kWindow, kEdit, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = startWindow({"-Permissions=daemon:d"});
    if (std::string(c.dialog) == kAddDialog) {
      p->input().key("a", XInput::Alt);
      ASSERT_TRUE(p->waitForDialog(kAddDialog) && p->sync());
    }
    ASSERT_TRUE(p->click(c.field, kInsideField, kInsideField));
    p->input().key("a", XInput::Control);
    p->input().key("BackSpace");
    ASSERT_TRUE(p->waitFor([&](const Layout& l) { return l.find(c.field)["value"].empty(); }));
    ASSERT_TRUE(p->waitForKeyFocus(c.dialog));
    unsigned long window = p->keyboardFocus();
    xwindow::BareWindow other(nullptr, 0, 0, kOtherSize, kOtherSize, true);
    ASSERT_TRUE(other.map(LiveProgram::kWaitMs));

    std::string typed;
    for (int i = 0; i < kReturns; i++) {
      other.takeFocus();
      ASSERT_TRUE(p->waitFor([](const Layout& l) { return l.keyDialog.empty(); }));
      ASSERT_TRUE(p->input().focusAndKey(window, "m", c.movesOn ? other.id() : 0));
      if (c.movesOn) {
        ASSERT_TRUE(p->sync());
        EXPECT_EQ(other.id(), p->keyboardFocus()) << "the program took the focus back";
      } else {
        ASSERT_TRUE(p->waitForKeyFocus(c.dialog));
      }
      // A later key arrives in any case: the first one came before it, or not at all.
      ASSERT_TRUE(p->input().focusAndKey(window, "z"));
      typed += "mz";
      ASSERT_TRUE(p->waitFor([&](const Layout& l) {
        std::string value = l.find(c.field)["value"];
        return std::count(value.begin(), value.end(), 'z') == i + 1;
      }));
    }
    EXPECT_EQ(typed, p->layout().find(c.field)["value"]);
    EXPECT_TRUE(p->stop());
  }
}

// Space presses the focused button or link and ticks the focused box.
TEST_F(RealInputKeys, SpacePressesTheFocusedControl) {
  auto p = startWindow({"-Permissions=root:s"});
  ASSERT_TRUE(p->clickRow(kList, kOnlyRow));
  p->input().key("Tab");
  ASSERT_TRUE(p->sync());
  ASSERT_EQ("split/buttons/add", focused(p->layout()));
  p->input().key("space");
  EXPECT_TRUE(p->waitForDialog(kAddDialog));
  ASSERT_TRUE(p->sync());
  p->input().key("Escape");
  EXPECT_TRUE(p->waitFor([](const Layout& l) { return !l.hasDialog(kAddDialog); }));
  ASSERT_TRUE(p->sync());
  ASSERT_EQ("split/buttons/add", focused(p->layout())) << "the focus comes back";

  // Through Remove and the preset to the second box.
  const int kToTheFirstDeny = 4;
  for (int i = 0; i < kToTheFirstDeny; i++) p->input().key("Tab");
  ASSERT_TRUE(p->sync());
  ASSERT_EQ("settings/l/permcustom/s/deny/check", focused(p->layout()));
  p->input().key("space");
  EXPECT_TRUE(p->waitForPermissions("root:!s")) << p->layout().permissions;

  // Back to Add, then past the list and the scheme choice round to the last control.
  const int kAddToTheLast = 3;
  for (int i = 0; i < kToTheFirstDeny + kAddToTheLast; i++) p->input().key("Tab", XInput::Shift);
  ASSERT_TRUE(p->sync());
  ASSERT_EQ("layout/aboutLink", focused(p->layout()));
  p->input().key("space");
  EXPECT_TRUE(p->waitForDialog("aboutdlg"));
  EXPECT_TRUE(p->stop());
}

}  // namespace
}  // namespace wyxtest
