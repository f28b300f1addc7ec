// The window under a person's hands: the test build is started, driven with
// real pointer and key input through the X server, and what it stores in
// Permissions is read from what the build publishes.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "LiveProgram.h"
#include "ProgramFixture.h"
#include "testing/gui/GuiCapture.h"
#include "testing/xwindow/XWindowWatch.h"

namespace wyxtest {
namespace {

const char kWindow[] = "wyxpermissionscreator";
const int kMinWindowSide = 300;

class RealInput : public ProgramFixture {};

const char kList[] = "split/list";
const char kPreset[] = "permset/choice";
// The presets offered for a selected entry: View-only, Normal, Administrative, Custom.
const int kPresetCount = 4;
// Items count from 0, so the last of the four presets is 3. Reordering the presets changes this
// and the item numbers the tests pick.
const int kCustomItem = 3;
// Sorted by display name: "daemon (daemon)" before "root (root)".
const char kTwoEntries[] = "-Permissions=root:f,daemon:d";
// Holds only for a window started with kTwoEntries, where sorting puts root second although the
// string names it first.
const int kRootRow = 1;

// Compares the index each row reports. A row the layout does not list counts as unselected, so a
// waitFor condition can call this while the list is still changing.
bool selectedRow(const Layout& l, int index) {
  for (const Row& r : l.find(kList).rows)
    if (r.index == index) return r.selected;
  return false;
}

TEST_F(RealInput, StartsWithTheStoredStringAndNothingSelected) {
  auto p = startWindow({kTwoEntries});
  Layout l = p->layout();
  EXPECT_EQ("root:f,daemon:d", l.permissions);
  EXPECT_EQ("root:f,daemon:d", l.find("permissionstring")["value"]) << "shown as stored";
  Element list = l.find(kList);
  EXPECT_EQ("2", list["rows"]);
  // The list's value is -1 while no row is selected, which goes with Remove and the preset choice
  // being disabled.
  EXPECT_EQ("-1", list["value"]);
  EXPECT_FALSE(l.find("buttons/remove").enabled());
  EXPECT_TRUE(l.find("buttons/add").enabled());
  EXPECT_FALSE(l.find(kPreset).enabled());
  EXPECT_TRUE(p->screenshot(kWindow, kttest::screenshotPath("realinput_start")));
  EXPECT_TRUE(p->stop());
}

// Picking a preset rewrites the whole string in list order, so daemon comes first in each expected
// value although root came first at the start. Only root's letter differs between picks.
TEST_F(RealInput, AClickedRowShowsItsPresetAndAPickedPresetIsStoredAtOnce) {
  auto p = startWindow({kTwoEntries});
  ASSERT_TRUE(p->clickRow(kList, kRootRow));
  ASSERT_TRUE(p->waitFor([](const Layout& l) {
    return selectedRow(l, kRootRow) && l.find(kPreset)["valuestr"] == "Administrative permissions";
  })) << "root:f is the administrative preset";
  EXPECT_TRUE(p->layout().find("buttons/remove").enabled());

  const struct {
    int item;
    const char* stored;
  } kPicks[] = {{0, "daemon:d,root:v"}, {1, "daemon:d,root:d"}, {2, "daemon:d,root:f"}};
  // Each expected string differs from the one stored before it, so no wait can succeed on the
  // previous state.
  for (const auto& pick : kPicks) {
    ASSERT_TRUE(p->choose(kPreset, pick.item, kPresetCount));
    EXPECT_TRUE(p->waitForPermissions(pick.stored)) << p->layout().permissions;
  }
  EXPECT_TRUE(p->stop());
}

// Custom mode starts from the letters of the preset in force. The entry begins as v, and ticking k
// gives kls, so l and s were already ticked. Denying t appends !t, and unticking k leaves ls!t.
TEST_F(RealInput, CustomBoxesAllowAndDenyLetterByLetter) {
  auto p = startWindow({"-Permissions=root:v"});
  ASSERT_TRUE(p->clickRow(kList, 0));
  ASSERT_TRUE(p->choose(kPreset, kCustomItem, kPresetCount));
  // The boxes cannot be clicked usefully before custom mode has enabled them.
  ASSERT_TRUE(p->waitFor([](const Layout& l) { return l.find("k/allow/check").enabled(); }))
      << "custom mode enables the boxes";
  // Each click is stored at once, as the canonical letters of the boxes then ticked.
  const struct {
    const char* box;
    const char* value;
    const char* stored;
  } kClicks[] = {{"k/allow/check", "1", "root:kls"},
                 {"t/deny/check", "1", "root:kls!t"},
                 {"k/allow/check", "0", "root:ls!t"}};
  // The clicks build on each other, so their order is part of the expected strings.
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.box);
    ASSERT_TRUE(p->click(c.box));
    EXPECT_TRUE(p->waitFor([&](const Layout& l) { return l.find(c.box)["value"] == c.value; }));
    // The stored string is compared once, without retrying, so the program has to catch up with
    // the click first.
    EXPECT_TRUE(p->sync());
    EXPECT_EQ(c.stored, p->layout().permissions);
  }
  EXPECT_TRUE(p->stop());
}

TEST_F(RealInput, RefreshUsersAndGroupsLoadsWhatWasTypedIntoTheField) {
  auto p = startWindow({kTwoEntries});
  Element edit = p->layout().find("permissionstring");
  // The click lands just inside the right edge of the field to focus it. End then moves the caret
  // behind the existing text, so the typing appends wherever the click put it.
  p->input().clickAt(edit.x + edit.width - 10, edit.centerY());
  p->input().key("End");
  // No mnemonic letters in it: what they do is tested on its own.
  p->input().type(",bin:f");
  ASSERT_TRUE(p->click("tl/refreshui"));
  // Loading the field keeps the typed order, unlike an edit through the list, which stores the
  // entries sorted.
  EXPECT_TRUE(p->waitForPermissions("root:f,daemon:d,bin:f"));
  EXPECT_TRUE(p->waitFor([](const Layout& l) { return l.find(kList)["rows"] == "3"; }));
  EXPECT_TRUE(p->stop());
}

TEST_F(RealInput, RefreshParameterShowsTheStoredString) {
  auto p = startWindow({kTwoEntries});
  ASSERT_TRUE(p->clickRow(kList, kRootRow));
  ASSERT_TRUE(p->choose(kPreset, 0, kPresetCount));
  // The new value must be stored before the field is checked, or its old text would prove nothing.
  ASSERT_TRUE(p->waitForPermissions("daemon:d,root:v"));
  EXPECT_EQ("root:f,daemon:d", p->layout().find("permissionstring")["value"])
      << "the field keeps its text until asked";
  ASSERT_TRUE(p->click("tl/refreshtext"));
  EXPECT_TRUE(p->waitFor(
      [](const Layout& l) { return l.find("permissionstring")["value"] == "daemon:d,root:v"; }));
  EXPECT_TRUE(p->stop());
}

TEST_F(RealInput, RemoveTakesTheSelectedEntryAndSelectsTheFirst) {
  auto p = startWindow({"-Permissions=root:f,daemon:d,bin:v"});
  ASSERT_TRUE(p->clickRow(kList, 1));  // daemon, between bin and root
  ASSERT_TRUE(p->waitFor([](const Layout& l) { return l.find("buttons/remove").enabled(); }));
  ASSERT_TRUE(p->click("buttons/remove"));
  // The rows were bin, daemon, root. Without daemon the rest is stored in list order, so bin now
  // precedes root.
  EXPECT_TRUE(p->waitForPermissions("bin:v,root:f"));
  EXPECT_TRUE(p->waitFor(
      [](const Layout& l) { return l.find(kList)["rows"] == "2" && selectedRow(l, 0); }));
  EXPECT_TRUE(p->stop());
}

TEST_F(RealInput, SwitchingTheSchemeAndBackKeepsTheString) {
  auto p = startWindow({kTwoEntries});
  ASSERT_TRUE(p->choose("schemeChoice", 1, 2));
  // Waiting for the emptied list shows that the switch took effect before the stored string is
  // compared.
  EXPECT_TRUE(p->waitFor([](const Layout& l) {
    return l.find("schemeChoice")["value"] == "1" && l.find(kList)["rows"] == "0";
  })) << "the cloud scheme takes no system names";
  EXPECT_EQ("root:f,daemon:d", p->layout().permissions);
  ASSERT_TRUE(p->choose("schemeChoice", 0, 2));
  EXPECT_TRUE(p->waitFor([](const Layout& l) {
    return l.find("schemeChoice")["value"] == "0" && l.find(kList)["rows"] == "2";
  }));
  EXPECT_EQ("root:f,daemon:d", p->layout().permissions);
  EXPECT_TRUE(p->stop());
}

TEST_F(RealInput, AboutOpensItsDialogAndOkClosesIt) {
  auto p = startWindow({kTwoEntries});
  ASSERT_TRUE(p->click("layout/aboutLink"));
  ASSERT_TRUE(p->waitFor([](const Layout& l) { return l.find("aboutdlg").shown(); }));
  EXPECT_TRUE(p->screenshot("aboutdlg", kttest::screenshotPath("realinput_about")));
  // The key goes to no named element, so the dialog must already be shown.
  p->input().key("Return");
  EXPECT_TRUE(p->waitFor([](const Layout& l) { return !l.find("aboutdlg").shown(); }));
  EXPECT_EQ("root:f,daemon:d", p->layout().permissions);
  EXPECT_TRUE(p->stop());
}

TEST_F(RealInput, ClosingTheWindowEndsTheProgramWithStatusZero) {
  auto p = startWindow({kTwoEntries});
  xwindow::XWindowWatch watch(nullptr);
  Element window = p->layout().find(kWindow);
  bool asked = false;
  // The program's window is recognised by its position, which must equal the one in the layout. If
  // none matches, asked stays false and the test fails.
  for (const xwindow::MappedWindow& w : watch.viewable(kMinWindowSide))
    if (w.x == window.x && w.y == window.y) asked = watch.requestClose(w);
  EXPECT_TRUE(asked);
  EXPECT_EQ(0, p->waitForExit());
}

}  // namespace
}  // namespace wyxtest
