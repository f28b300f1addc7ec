// The choice's actions and description, on the fake platform.
#include <gtest/gtest.h>

#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuChoice.h"

using namespace mui;

namespace {

class Choice : public ::testing::Test {
protected:
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
  fake::EventLog events;

  // The observer is added after the items, so nothing sent while the choice is being filled can
  // reach the log.
  MuChoice* choice(unsigned flags) {
    MuChoice* c = MuChoice::create(dialog.get(), "kind", "Kind", flags);
    c->addItem(10, "Users");
    c->addItem(20, "Groups");
    c->addObserver(&events, true);
    return c;
  }
};

TEST_F(Choice, ActionsSendTheirEventsOnlyWhenAllowed) {
  struct Case {
    const char* action;
    const char* arg;
    unsigned flags;
    bool done;
    int event;  // -1: none
  } cases[] = {
      {"click", nullptr, 0, true, MuObserver::Clicked},
      {"select", "20", 0, true, MuObserver::ValueChanged},
      {"select", nullptr, 0, false, -1},
      {"settext", "Groups", 0, true, MuObserver::ValueChanged},
      // A pop-up shows only its items' texts.
      {"settext", "Nobody", 0, false, -1},
      {"settext", "Nobody", MuChoice::Editable, true, MuObserver::ValueChanged},
      {"settext", nullptr, MuChoice::Editable, false, -1},
      {"type", "x", 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + (c.arg ? c.arg : "(null)"));
    // A new dialog for each row keeps one row's selection from affecting the next. The assignment
    // destroys the old dialog together with its choice, and the log is cleared only after that.
    dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
    events.clear();
    MuChoice* ch = choice(c.flags);
    EXPECT_EQ(c.done, ch->doAction(c.action, c.arg));
    // Must be an ASSERT, because the code below reads entry 0, which an empty log does not have.
    ASSERT_EQ(c.event < 0 ? 0u : 1u, events.entries().size());
    if (c.event >= 0) {
      EXPECT_EQ(c.event, events.entries()[0].event);
    }
  }
}

TEST_F(Choice, HiddenDisabledOrLockedChoicesRefuseActions) {
  MuChoice* c = choice(0);
  c->setShown(false);
  EXPECT_FALSE(c->doAction("click", nullptr));
  // Being hidden stops "click" but not "select". This is the one ValueChanged counted at the end.
  EXPECT_TRUE(c->doAction("select", "10"));
  c->setShown(true);
  c->setEnabled(false);
  EXPECT_FALSE(c->doAction("select", "20"));
  c->setEnabled(true);
  c->setLocked(true);
  EXPECT_FALSE(c->doAction("settext", "Groups"));
  // Still 10: neither the refused "select" of 20 nor the refused "settext" of "Groups" got
  // through.
  EXPECT_EQ(10, c->getSelected());
  EXPECT_EQ(1, events.count(MuObserver::ValueChanged));
}

TEST_F(Choice, DescribeEscapesTheShownText) {
  MuChoice* c = choice(MuChoice::Editable);
  // The text matches no item, so the value is described as -1. Its backslash and its line feed
  // must both come out escaped, since a raw line feed would break the one-line-per-property
  // format.
  c->setText("a\\b\nc");
  std::string d = c->describe().buf;
  EXPECT_NE(std::string::npos, d.find("element Choice\nvalue -1\nvaluestr a\\\\b\\nc\n")) << d;
}

}  // namespace
