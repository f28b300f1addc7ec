// The application window on the real toolkit and its Cocoa widgets, driven
// through the elements' own descriptions and actions; Permissions is read back through the
// configuration.
#include "wyxpermissionscreator/PermissionsDialog.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

#include "ktauth/Permissions.h"
#include "mui/MuCheck.h"
#include "mui/MuChoice.h"
#include "mui/MuDialog.h"
#include "mui/MuEdit.h"
#include "mui/MuList.h"
#include "mui/MuiMac.h"
#include "mui/mac/MuListMac.h"
#include "os/AppInfo.h"
#include "os/AppLoop.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/StringParameter.h"
#include "plat/Timer.h"
#include "testing/useEnglish.h"
#include "ui/AppLoop.h"
#include "wyxpermissionscreator/Application.h"

namespace {

const int kPreference = plat::ConfigParameter::PreferencePriority;
const int kPolicy = plat::ConfigParameter::PolicyPriority;

// The first element of that name anywhere below e.
mui::MuElement* findNamed(mui::MuElement* e, const char* name) {
  if (e->getName() && strcmp(e->getName(), name) == 0) return e;
  mui::MuContainer* c = dynamic_cast<mui::MuContainer*>(e);
  for (int i = 0; c && i < c->getChildCount(); i++)
    if (mui::MuElement* found = findNamed(c->getChild(i), name)) return found;
  return nullptr;
}

plat::StringParameter* permissions() {
  return plat::Configuration::global()->getStringParam("Permissions");
}

// Does one thing from the loop once it runs, as a person's click would.
class FromLoop : public plat::Timer::Callback {
public:
  explicit FromLoop(std::function<void()> action) : action_(std::move(action)), timer_(this) {
    timer_.start(0);
  }
  bool timerFired(plat::Timer*) override {
    action_();
    return false;
  }

private:
  std::function<void()> action_;
  plat::Timer timer_;
};

// Answers the first dialog laid out after it is installed (as it is shown),
// from a zero-delay timer, so that the dialog is up and its loop, if any,
// runs: fills one field and clicks a button. How the tests reach the dialogs
// that the window opens.
class DialogAnswer : public mui::MuObserver, public plat::Timer::Callback {
public:
  DialogAnswer(const char* field, const char* text, const char* button)
      : field_(field), text_(text), button_(button), timer_(this) {
    mui::Mui::instance()->addObserver(this, true);
  }
  ~DialogAnswer() override { mui::Mui::instance()->addObserver(this, false); }
  void dialogLaidOut(mui::MuDialog* dialog) override {
    if (seen || !dialog || strcmp(dialog->getName(), "wyxpermissionscreator") == 0) return;
    seen = dialog->getName();
    this->dialog = dialog;
    timer_.start(0);
  }
  bool timerFired(plat::Timer*) override {
    if (field_) {
      if (mui::MuElement* f = dialog->find(field_)) f->doAction("settext", text_);
    }
    if (mui::MuElement* b = findNamed(dialog, button_)) answered = b->doAction("click", nullptr);
    return false;
  }
  // Runs the loop until the answer was given, at most a few seconds.
  bool wait() {
    NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:10];
    while (!answered && [limit timeIntervalSinceNow] > 0)
      [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode
                               beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.05]];
    return answered;
  }

  const char* seen = nullptr;
  mui::MuDialog* dialog = nullptr;
  bool answered = false;

private:
  const char* field_;
  const char* text_;
  const char* button_;
  plat::Timer timer_;
};

class WindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    kttest::useEnglish();
    os::AppInfo::set("wyxpermissionscreator", "Corvane", "wyx", "wyxpermissionscreator_app_name_r",
                     nullptr);
    wyxpermissionscreator::registerFeatures();
    static mui::MuiMac toolkit;
    mui::Mui::setInstance(&toolkit);
    wyxpermissionscreator::installCocoaWidgets();
  }
  void TearDown() override {
    // A dialog that closed is deleted from a zero-delay timer: it goes with its test,
    // not in the next test's loop after its window is gone, nor never.
    runDueTimers();
    window.reset();
    loop.reset();
    permissions()->unsetParam(kPreference, false);
    permissions()->unsetParam(kPolicy, false);
  }
  // Until a zero-delay timer started now has fired, and with it every one due before.
  static void runDueTimers() {
    struct Last : plat::Timer::Callback {
      bool fired = false;
      bool timerFired(plat::Timer*) override {
        fired = true;
        return false;
      }
    } last;
    plat::Timer timer(&last);
    timer.start(0);
    NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:10];
    while (!last.fired && [limit timeIntervalSinceNow] > 0)
      [[NSRunLoop currentRunLoop] runMode:NSDefaultRunLoopMode
                               beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.05]];
    EXPECT_TRUE(last.fired) << "the loop did not run its due timers";
  }
  void start(const char* value, int priority = kPreference) {
    permissions()->setParam(value, priority);
    loop.reset(new ui::AppLoop);
    window.reset(new PermissionsDialog);
    window->start();
  }
  mui::MuElement* find(const char* path) { return window->getDialog()->find(path); }
  mui::MuEdit* field() { return static_cast<mui::MuEdit*>(find("s1.f1.main.permissionstring")); }
  mui::MuList* list() { return static_cast<mui::MuList*>(find("s1.f1.main.split.list")); }
  mui::MuChoice* choice() {
    return static_cast<mui::MuChoice*>(find("s1.f1.main.settings.l.permset.choice"));
  }
  mui::MuCheck* box(char letter, const char* kind) {
    std::string path =
        std::string("s1.f1.main.settings.l.permcustom.") + letter + "." + kind + ".check";
    return static_cast<mui::MuCheck*>(find(path.c_str()));
  }
  void click(const char* path) { ASSERT_TRUE(find(path)->doAction("click", nullptr)) << path; }
  void select(int row) { ASSERT_TRUE(list()->doAction("select", std::to_string(row).c_str())); }
  void choose(int id) { ASSERT_TRUE(choice()->doAction("select", std::to_string(id).c_str())); }
  void typeAndRefresh(const char* text) {
    ASSERT_TRUE(field()->doAction("settext", text));
    click("s1.f1.main.tl.refreshui");
  }
  std::string value() { return permissions()->getValue(); }
  bool enabled(mui::MuElement* e) { return !(e->getStateFlags() & mui::MuElement::Disabled); }

  std::unique_ptr<ui::AppLoop> loop;
  std::unique_ptr<PermissionsDialog> window;
};

}  // namespace

TEST_F(WindowTest, StartShowsTheValueTheRowsAndNothingSelected) {
  start("%root:f,nobody:d");
  EXPECT_STREQ("%root:f,nobody:d", field()->getText());
  ASSERT_EQ(2, list()->getRowCount());
  EXPECT_STREQ("nobody (nobody)", list()->getCell(0, 1));
  EXPECT_STREQ("user", list()->getCell(0, 0));
  EXPECT_STREQ("root", list()->getCell(1, 1));
  EXPECT_STREQ("group", list()->getCell(1, 0));
  EXPECT_EQ(-1, list()->getSelected());
  EXPECT_FALSE(enabled(choice()));
  EXPECT_FALSE(enabled(box('s', "allow")));
  EXPECT_FALSE(enabled(find("s1.f1.main.split.buttons.remove")));
  EXPECT_TRUE(enabled(find("s1.f1.main.split.buttons.add")));
}

TEST_F(WindowTest, SelectingAndChoosingWriteTheStringAtOnce) {
  start("nobody:d");
  select(0);
  EXPECT_EQ(2, choice()->getSelected());  // Normal
  EXPECT_TRUE(box('s', "allow")->getValue());
  EXPECT_FALSE(enabled(box('s', "allow")));
  choose(1);  // View-only
  EXPECT_EQ("nobody:v", value());
  choose(4);  // Custom
  EXPECT_EQ("nobody:ls", value());
  ASSERT_TRUE(box('q', "deny")->doAction("click", "1"));
  EXPECT_EQ("nobody:ls!q", value());
  ASSERT_TRUE(box('k', "allow")->doAction("click", "1"));
  EXPECT_EQ("nobody:kls!q", value());
}

TEST_F(WindowTest, TheUntouchedTextLoadsBackToTheSameString) {
  // In the list's order, which a save keeps.
  const char* stored = "CORP\\\\x:d,CORP\\nancy:f";
  const char* shown = "CORP\\\\\\\\x:d,CORP\\\\nancy:f";
  start(stored);
  EXPECT_STREQ(shown, field()->getText()) << "shown as Refresh Parameter shows it";
  click("s1.f1.main.tl.refreshui");
  EXPECT_EQ(stored, value());
  click("s1.f1.main.tl.refreshtext");
  EXPECT_STREQ(shown, field()->getText());
  EXPECT_EQ(stored, value());
}

TEST_F(WindowTest, RefreshLoadsTheTypedTextTrimmedAndSelectsTheLastEntry) {
  start("");
  typeAndRefresh("  nobody:d,%root:f,daemon:v  ");
  EXPECT_EQ("nobody:d,%root:f,daemon:v", value());
  ASSERT_EQ(3, list()->getRowCount());
  int last = list()->getSelected();
  EXPECT_EQ(2, last);
  EXPECT_TRUE(enabled(choice()));
  typeAndRefresh("");
  EXPECT_EQ("", value());
  EXPECT_EQ(0, list()->getRowCount());
  EXPECT_EQ(-1, list()->getSelected());
}

TEST_F(WindowTest, AStringTheSchemeCannotReadIsRefusedAndChangesNothing) {
  start("nobody:d");
  // Bytes that are not UTF-8 never reach the string: the field repairs them.
  // Also strings that read but cannot be written back: loaded, every edit would fail.
  for (const char* bad : {"nobody:d,bob:@", "nobody:#", ", bob:f", ",\t%x:d, :v"}) {
    SCOPED_TRACE(bad);
    DialogAnswer answer(nullptr, nullptr, "ok");
    typeAndRefresh(bad);  // returns once the box was answered
    EXPECT_TRUE(answer.answered) << "the refusal is shown in a box";
    EXPECT_EQ("nobody:d", value());
    EXPECT_EQ(1, list()->getRowCount());
  }
}

// Nothing allowed, everything denied, one letter denied: what an edit stores
// reads back as the same entry after "Refresh Users && Groups", in both
// schemes. The cloud form reads an empty letters field as Normal.
TEST_F(WindowTest, AnEntryEditedToNothingReadsBackAsNothing) {
  const std::string group = "550e8400-e29b-41d4-a716-446655440000:Sales:";
  const std::string allDenied = "!c!h!k!l!p!q!r!s!t!w!z";
  const struct {
    int scheme;  // item of the scheme choice
    std::string value;
    std::string clicks;  // "+x": untick x's allow box, "!x": tick its deny box
    std::string stored;
  } cases[] = {
      {1, group + "s", "+s", group + "0"},
      {1, group + "s", "+s" + allDenied, group + "!chklpqrstwz"},
      {1, group + "s", "+s!q", group + "!q"},
      {0, "nobody:s", "+s", "nobody:0"},
      {0, "nobody:s", "+s" + allDenied, "nobody:!chklpqrstwz"},
      {0, "nobody:s", "+s!q", "nobody:!q"},
  };
  start("");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " " + c.clicks);
    ASSERT_TRUE(
        find("s1.f1.main.schemeChoice")->doAction("select", std::to_string(c.scheme).c_str()));
    typeAndRefresh(c.value.c_str());
    ASSERT_EQ(1, list()->getRowCount());
    select(0);
    EXPECT_EQ(4, choice()->getSelected());  // Custom
    for (size_t i = 0; i + 1 < c.clicks.size(); i += 2) {
      bool deny = c.clicks[i] == '!';
      ASSERT_TRUE(
          box(c.clicks[i + 1], deny ? "deny" : "allow")->doAction("click", deny ? "1" : "0"));
    }
    EXPECT_EQ(c.stored, value());
    click("s1.f1.main.tl.refreshtext");
    click("s1.f1.main.tl.refreshui");
    EXPECT_EQ(c.stored, value());
    select(0);
    EXPECT_EQ(4, choice()->getSelected());
    ktauth::Permissions set(c.stored.substr(c.stored.rfind(':') + 1).c_str());
    for (char l : std::string("chklpqrstwz")) {
      EXPECT_FALSE(box(l, "allow")->getValue()) << l;
      EXPECT_EQ(set.isDenied(l), box(l, "deny")->getValue()) << l;
    }
  }
}

// A value that cannot be written back shows no entries, and nothing the user
// does overwrites it; a removal that cannot be written changes nothing.
TEST_F(WindowTest, WhatCannotBeWrittenBackIsNeverHalfDone) {
  start(", bob:f");
  EXPECT_EQ(0, list()->getRowCount());
  EXPECT_TRUE(find("s1.f1.main.info")->isShown());
  EXPECT_FALSE(enabled(find("s1.f1.main.split.buttons.add")));
  click("s1.f1.main.tl.refreshtext");
  EXPECT_EQ(", bob:f", value());

  typeAndRefresh("nobody:d, bob:d");
  ASSERT_EQ(2, list()->getRowCount());
  EXPECT_FALSE(find("s1.f1.main.info")->isShown());
  select(0);
  ASSERT_STREQ("nobody (nobody)", list()->getCell(0, 1));
  click("s1.f1.main.split.buttons.remove");  // " bob" cannot stand first
  EXPECT_EQ("nobody:d, bob:d", value());
  EXPECT_EQ(2, list()->getRowCount());
  EXPECT_TRUE(find("s1.f1.main.info")->isShown());
  choose(1);
  EXPECT_EQ("nobody:v, bob:d", value());
  EXPECT_FALSE(find("s1.f1.main.info")->isShown());
}

TEST_F(WindowTest, AfterARemovalTheHighlightedRowIsTheOneEdited) {
  start("daemon:v,nobody:d,%root:f");
  select(1);
  click("s1.f1.main.split.buttons.remove");
  EXPECT_EQ("daemon:v,%root:f", value());
  ASSERT_EQ(0, list()->getSelected());
  EXPECT_EQ(1, choice()->getSelected()) << "the controls show the highlighted entry";
  choose(3);
  EXPECT_EQ("daemon:f,%root:f", value()) << "and edit it";
  select(0);
  click("s1.f1.main.split.buttons.remove");
  EXPECT_EQ("%root:f", value());
  EXPECT_EQ(0, list()->getSelected());
  EXPECT_EQ(3, choice()->getSelected());
  click("s1.f1.main.split.buttons.remove");
  EXPECT_EQ("", value());
  EXPECT_EQ(-1, list()->getSelected());
}

TEST_F(WindowTest, AddThroughTheDialogStoresTheCanonicalNameWithNormalPermissions) {
  start("nobody:v");
  {
    DialogAnswer answer("name", "0", "ok");
    click("s1.f1.main.split.buttons.add");
    ASSERT_STREQ("systemauthadd", answer.seen);
    // Window-modal without a nested loop: the window's loop brings the answer.
    ASSERT_TRUE(answer.wait());
  }
  EXPECT_EQ("nobody:v,root:d", value()) << "user id 0 is stored as the account's name";
}

TEST_F(WindowTest, SwitchingSchemesAndBackLeavesTheStringAlone) {
  start("nobody:d,%root:f");
  mui::MuChoice* scheme = static_cast<mui::MuChoice*>(find("s1.f1.main.schemeChoice"));
  ASSERT_TRUE(scheme->doAction("select", "1"));
  EXPECT_EQ(0, list()->getRowCount()) << "the cloud scheme cannot show system entries";
  EXPECT_FALSE(enabled(find("s1.f1.main.split.buttons.add")));
  ASSERT_TRUE(scheme->doAction("select", "0"));
  EXPECT_EQ(2, list()->getRowCount());
  EXPECT_EQ("nobody:d,%root:f", value());
}

TEST_F(WindowTest, AValueSetByPolicyLocksTheEditor) {
  start("nobody:d", kPolicy);
  // Locked from the load on, before any row is selected: the row the table takes
  // during the load locks the controls.
  EXPECT_TRUE(choice()->isLocked());
  EXPECT_TRUE(box('s', "allow")->isLocked());
  select(0);
  EXPECT_TRUE(choice()->isLocked());
  EXPECT_FALSE(enabled(find("s1.f1.main.split.buttons.add")));
  EXPECT_FALSE(enabled(find("s1.f1.main.split.buttons.remove")));
  EXPECT_FALSE(choice()->doAction("select", "3"));
  EXPECT_EQ("nobody:d", value());
}

TEST_F(WindowTest, AboutOpensAndOkClosesIt) {
  start("");
  DialogAnswer answer(nullptr, nullptr, "ok");
  click("s1.f1.main.layout.aboutLink");
  ASSERT_STREQ("aboutdlg", answer.seen);
  ASSERT_TRUE(answer.wait());
  EXPECT_FALSE(answer.dialog->isShown()) << "OK hid it again";
}

TEST_F(WindowTest, ClosingTheWindowEndsTheLoopWithStatusZero) {
  start("");
  mui::MuDialog* dialog = window->getDialog();
  FromLoop close([dialog] { dialog->close(); });
  EXPECT_EQ(0, loop->run());
}

// The Quit item's action: terminate: up the responder chain from no target.
TEST_F(WindowTest, QuitEndsTheLoopWithStatusZero) {
  start("");
  FromLoop quit([] { [NSApp sendAction:@selector(terminate:) to:nil from:nil]; });
  EXPECT_EQ(0, loop->run());
}

TEST_F(WindowTest, ThePresetChoiceHasOneWidthWithAndWithoutASelection) {
  start("nobody:d");
  int empty = choice()->getSize().x;
  EXPECT_GT(empty, 100) << "as wide as its items, though it shows none";
  select(0);
  EXPECT_EQ(empty, choice()->getSize().x);
}

// A long string loads in one pass over the list: afterwards the name column
// is as wide as its widest text, nothing is selected and the controls are
// off; a refresh selects the last entry and the controls show it.
TEST_F(WindowTest, ALongStringLoadsFittedAndTheControlsFollowTheSelection) {
  const int kEntries = 2000;
  std::string value;
  for (int i = 0; i < kEntries; i++) {
    if (i) value += ",";
    value +=
        "u" + std::to_string(10000 + i) + (i == kEntries / 2 ? "-with-a-much-longer-name" : "");
    value += i == kEntries - 1 ? ":v" : ":d";
  }
  start(value.c_str());
  ASSERT_EQ(kEntries, list()->getRowCount());
  EXPECT_EQ(-1, list()->getSelected());
  EXPECT_FALSE(enabled(choice()));
  mui::MuListMac* m = static_cast<mui::MuListMac*>(list());
  NSTableColumn* names = [[m->tableView() tableColumns] objectAtIndex:1];
  double fitted = [names width];
  EXPECT_GT(fitted, 250) << "wide enough for the long name";
  m->fitColumnsToContent();
  EXPECT_EQ(fitted, [names width]) << "a fresh fit changes nothing";
  EXPECT_EQ(kEntries, int([m->tableView() numberOfRows]));

  click("s1.f1.main.tl.refreshui");
  EXPECT_EQ(value, this->value());
  ASSERT_EQ(kEntries - 1, list()->getSelected());
  EXPECT_EQ(kEntries - 1, int([m->tableView() selectedRow]));
  EXPECT_TRUE(enabled(choice()));
  EXPECT_EQ(1, choice()->getSelected()) << "the last entry is view-only";
  EXPECT_EQ(fitted, [names width]);
}
