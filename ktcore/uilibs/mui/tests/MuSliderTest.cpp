// Slider: the "click" action, where it is refused, and the description.
#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "testing/mui/FakePanesAndRanges.h"
#include "mui/MuSlider.h"

using namespace mui;

namespace {

// Drives a slider through its "click" action and checks value, events and self-description. The
// first click sets 7, and the refused cases after it must all leave that 7 in place, so they
// depend on it.
TEST(Slider, ClickActionSetsTheValueOnlyOnAUsableSlider) {
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
  MuLayout* box = MuLayout::create(dialog.get(), "box", MuLayout::Vertical);
  MuSlider* s = MuSlider::create(box, "s", 0);
  s->setRange(0, 10);
  fake::EventLog log;
  s->addObserver(&log, true);

  EXPECT_TRUE(s->doAction("click", "7"));
  EXPECT_EQ(7, s->getValue());
  EXPECT_EQ(1, log.count(MuObserver::ValueChanged));

  struct Case {
    const char* name;
    // Called with true before the action and with false after it, so that one case's obstacle does
    // not carry over into the next.
    void (*set)(MuSlider*, MuLayout*, bool);
    const char* action;
    const char* arg;
  } cases[] = {
      {"disabled", [](MuSlider* s, MuLayout*, bool on) { s->setEnabled(!on); }, "click", "3"},
      {"locked", [](MuSlider* s, MuLayout*, bool on) { s->setLocked(on); }, "click", "3"},
      {"hidden parent", [](MuSlider*, MuLayout* b, bool on) { b->setShown(!on); }, "click", "3"},
      {"no argument", [](MuSlider*, MuLayout*, bool) {}, "click", nullptr},
      {"other action", [](MuSlider*, MuLayout*, bool) {}, "select", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before the state changes, so the zero count below also covers events from setting
    // and undoing the state.
    log.clear();
    c.set(s, box, true);
    EXPECT_FALSE(s->doAction(c.action, c.arg));
    c.set(s, box, false);
    EXPECT_EQ(7, s->getValue());
    EXPECT_EQ(0u, log.entries().size());
  }

  s->setValue(3);
  std::string d = s->describe().buf;
  // Compared from "element" on, to skip the lines that come before the slider's own.
  EXPECT_EQ("element Slider\nvalue 3\nmin 0\nmax 10\n", d.substr(d.find("element")));
  EXPECT_STREQ("slider", s->typeName());
}

}  // namespace
