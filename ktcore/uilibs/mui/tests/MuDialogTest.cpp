// Dialog: panel layout, fitting the height, Return and Escape, closing.
#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"

using namespace mui;
using fake::peerOf;

namespace {

class Dialog : public ::testing::Test {
protected:
  Dialog() {
    // A dialog margin of 16 pixels.
    int base[Mui::MetricCount] = {16, 8, 32, 16, 48, 136, 32, 40};
    // Members are built before this body runs, so these metrics are set once the toolkit exists
    // and before a test makes its dialog. The expected numbers below rest on the 16.
    Mui::setMetrics(base);
  }

  std::unique_ptr<MuDialog> make(int w, int h, unsigned flags = 0) {
    return fake::FakeToolkit::dialog("dlg", w, h, flags);
  }
  // A panel of preferred height h, of the given kind.
  MuElement* panel(MuDialog* d, const char* name, int kind, int h) {
    // The width of 10 is only a preference: the layout test expects top and bottom panels to span
    // the dialog's whole width.
    MuElement* p = fake::leaf(d, name, 10, h);
    d->setPanelKind(p, kind);
    return p;
  }
  // Turns position and size into corners, the form the tables use: position 16,36 with size
  // 368,208 gives {16, 36, 384, 244}.
  rfb::Rect frame(MuElement* e) {
    rfb::Point p = e->getPosition(), s = e->getSize();
    return rfb::Rect(p.x, p.y, p.x + s.x, p.y + s.y);
  }

  fake::FakeToolkit toolkit;
};

// In the first row the content starts at 20 + 16 = 36 and ends at 300 - 40 - 16 = 244. With the
// bottom panel hidden it ends at 300 - 16 = 284. In the 20 by 50 dialog the right edge would be 20
// - 16 = 4 and the bottom one 50 - 40 - 16 = -6, both before the start at 16,36, so the content
// shrinks to an empty rectangle there and never gets a negative size.
TEST_F(Dialog, PanelsStackAgainstTheEdgesAndTheContentFillsTheRestInsideTheMargin) {
  struct Case {
    const char* name;
    int w, h;
    bool bottomShown;
    rfb::Rect top, bottom, content;
  } cases[] = {
      {"all shown", 400, 300, true, {0, 0, 400, 20}, {0, 260, 400, 300}, {16, 36, 384, 244}},
      {"hidden bottom panel", 400, 300, false, {0, 0, 400, 20}, {}, {16, 36, 384, 284}},
      {"smaller than its margins", 20, 50, true, {0, 0, 20, 20}, {0, 10, 20, 50}, {16, 36, 16, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<MuDialog> d = make(c.w, c.h);
    MuElement* top = panel(d.get(), "top", MuDialog::Top, 20);
    // Gets no panel kind, which makes it the content. It is created between the two panels, so the
    // result cannot depend on the content coming last.
    MuElement* content = MuLayout::create(d.get(), "content", MuLayout::Vertical);
    MuElement* bottom = panel(d.get(), "bottom", MuDialog::Bottom, 40);
    bottom->setShown(c.bottomShown);
    fake::EventLog log;
    d->addObserver(&log, true);
    d->layout();
    EXPECT_EQ(c.top, frame(top));
    // A hidden panel takes no room, and its own frame is left unchecked.
    if (c.bottomShown) {
      EXPECT_EQ(c.bottom, frame(bottom));
    }
    EXPECT_EQ(c.content, frame(content));
    EXPECT_LE(0, content->getSize().x);
    EXPECT_LE(0, content->getSize().y);
    // One layout sends one event and nothing else, and its source is the dialog itself.
    ASSERT_EQ(1u, log.entries().size());
    EXPECT_EQ(MuObserver::DialogLaidOut, log.entries()[0].event);
    EXPECT_EQ(d.get(), log.entries()[0].source);
  }
}

TEST_F(Dialog, AnEmptySizeLaysNothingOut) {
  // One zero dimension is enough to skip the layout, even though the height is usable.
  std::unique_ptr<MuDialog> d = make(0, 300);
  MuElement* content = fake::leaf(d.get(), "content");
  fake::EventLog log;
  d->addObserver(&log, true);
  d->layout();
  // Neither half may happen: no child is given a size, and no DialogLaidOut is sent.
  EXPECT_EQ(0, peerOf(content)->sizeCalls());
  EXPECT_TRUE(log.entries().empty());
}

// FixedSize reads the given 200 as the content's height and adds the bar: 240. FitHeight drops the
// 200 and takes 70 + 2 * 16 + 40 = 142. AbsFixedSize wins over FixedSize when both are set, so the
// height stays 200, as it does without flags.
TEST_F(Dialog, TheHeightFollowsThePanelsOnlyWhenTheFlagsSaySo) {
  struct Case {
    const char* name;
    unsigned flags;
    int expectedHeight;
  } cases[] = {
      {"fixed size: given content height plus the bar", MuDialog::FixedSize, 200 + 40},
      {"fit height: content's own height plus margins plus the bar", MuDialog::FitHeight,
       70 + 32 + 40},
      {"absolutely fixed", MuDialog::AbsFixedSize | MuDialog::FixedSize, 200},
      {"resizable", 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<MuDialog> d = make(300, 200, c.flags);
    MuElement* content = fake::leaf(d.get(), "content", 100, 70);
    panel(d.get(), "buttons", MuDialog::Bottom, 40);
    // So tall that counting it by mistake would show in every height that follows the panels.
    MuElement* hiddenTop = panel(d.get(), "top", MuDialog::Top, 500);
    hiddenTop->setShown(false);
    d->relayout();
    EXPECT_EQ(rfb::Point(300, c.expectedHeight), d->getSize());
    // The content is measured inside the margins.
    if (c.flags == MuDialog::FitHeight) {
      // The height of the content can depend on its width, so it must be asked with the width it
      // will really get: 300 less 16 on either side, 268.
      EXPECT_EQ(300 - 32, peerOf(content)->widthQueries().back());
    }
  }
}

TEST_F(Dialog, ReturnAndEscapeClickOnlyAButtonTheUserCouldClick) {
  // InHiddenFrame leaves the button itself shown and hides only its parent, so the check has to
  // look at the ancestors too. Missing means that no button was ever set for either key.
  enum State { Usable, Disabled, Locked, Hidden, InHiddenFrame, Missing };
  struct Case {
    const char* name;
    unsigned keysym;
    State state;
    bool handled;
  } cases[] = {
      {"Return clicks the default button", 0xff0d, Usable, true},
      {"Escape clicks the cancel button", 0xff1b, Usable, true},
      {"keypad Enter counts as Return", 0xff8d, Usable, true},
      {"disabled", 0xff0d, Disabled, false},
      {"locked", 0xff1b, Locked, false},
      {"hidden", 0xff0d, Hidden, false},
      {"inside a hidden frame", 0xff0d, InHiddenFrame, false},
      {"no button", 0xff0d, Missing, false},
      {"another key", 'a', Usable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<MuDialog> d = make(300, 200);
    MuLayout* frame = MuLayout::create(d.get(), "frame", MuLayout::Horizontal);
    MuElement* ok = fake::leaf(frame, "ok");
    MuElement* cancel = fake::leaf(frame, "cancel");
    // Every key but Escape is paired with ok, including 'a', which must leave that button alone.
    MuElement* target = c.keysym == 0xff1b ? cancel : ok;
    if (c.state != Missing) {
      d->setButton(MuDialog::Return, ok);
      d->setButton(MuDialog::Escape, cancel);
    }
    // Only the target is made unusable. The other button stays clickable, so a click on the wrong
    // one would still show up in the log.
    if (c.state == Disabled) target->setEnabled(false);
    if (c.state == Locked) target->setLocked(true);
    if (c.state == Hidden) target->setShown(false);
    if (c.state == InHiddenFrame) frame->setShown(false);
    fake::EventLog log;
    d->addObserver(&log, true);
    EXPECT_EQ(c.handled, d->handleKey(c.keysym));
    if (c.handled) {
      ASSERT_EQ(1u, log.entries().size());
      // The log hangs on the dialog, but the event bubbles up to it with the button still named as
      // its source.
      EXPECT_EQ(target, log.entries()[0].source);
      EXPECT_EQ(MuObserver::Clicked, log.entries()[0].event);
    } else {
      EXPECT_TRUE(log.entries().empty());
    }
  }
}

TEST_F(Dialog, AKeyCallbackSeesTheKeyFirst) {
  // Answers true for Escape only. That uses the key up: handleKey reports it handled though the
  // cancel button is not clicked. Return gets false and goes on to its button.
  struct Keys : MuDialog::KeyCallback {
    std::vector<int> seen;
    bool dialogKey(int which, MuDialog*) override {
      seen.push_back(which);
      return which == MuDialog::Escape;
    }
  } keys;
  std::unique_ptr<MuDialog> d = make(300, 200);
  MuElement* ok = fake::leaf(d.get(), "ok");
  MuElement* cancel = fake::leaf(d.get(), "cancel");
  d->setButton(MuDialog::Return, ok);
  d->setButton(MuDialog::Escape, cancel);
  d->setKeyCallback(&keys);
  fake::EventLog log;
  d->addObserver(&log, true);
  EXPECT_TRUE(d->handleKey(0xff1b));
  EXPECT_TRUE(log.entries().empty());
  EXPECT_TRUE(d->handleKey(0xff0d));
  EXPECT_EQ(1, log.count(MuObserver::Clicked));
  // The callback is given the dialog's own Return and Escape values, not the keysyms passed to
  // handleKey.
  EXPECT_EQ((std::vector<int>{MuDialog::Escape, MuDialog::Return}), keys.seen);
}

TEST_F(Dialog, ClosingHidesAndReportsUnlessTheCallbackRefuses) {
  struct Gate : MuDialog::CloseCallback {
    // Starts out refusing, so the first close() must leave the dialog shown and report nothing.
    // The second one, once this is true, hides it and reports.
    bool allow = false;
    bool mayClose(MuDialog*) override { return allow; }
  } gate;
  struct Closed : MuObserver {
    MuDialog* dialog = nullptr;
    void dialogClosed(MuDialog* d) override { dialog = d; }
  } closed;
  std::unique_ptr<MuDialog> d = make(300, 200);
  d->addObserver(&closed, true);
  d->setCloseCallback(&gate);
  EXPECT_FALSE(d->close());
  EXPECT_TRUE(d->isShown());
  EXPECT_EQ(nullptr, closed.dialog);
  gate.allow = true;
  EXPECT_TRUE(d->close());
  EXPECT_FALSE(d->isShown());
  EXPECT_EQ(d.get(), closed.dialog);
}

TEST_F(Dialog, ClosingFromAnObserverThatDeletesTheDialog) {
  struct Deleter : MuObserver {
    // Points at the test's own unique_ptr, so the reset destroys the dialog while its close() is
    // still running.
    std::unique_ptr<MuDialog>* owner;
    void dialogClosed(MuDialog*) override { owner->reset(); }
  } deleter;
  std::unique_ptr<MuDialog> d = make(300, 200);
  deleter.owner = &d;
  // Must be added before the global log. The order decides that the dialog is already gone when
  // the log's turn comes.
  d->addObserver(&deleter, true);
  fake::EventLog global;
  toolkit.instance().addObserver(&global, true);
  MuDialog* raw = d.get();
  // After the report, close() may not use anything of the object, since the object may have been
  // deleted by then.
  raw->close();
  EXPECT_FALSE(d);
  // Added after the deleting observer: not called once the dialog is gone.
  EXPECT_EQ(0, global.count(MuObserver::DialogClosed));
  // The dialog left the registry, so this touches no freed element.
  toolkit.instance().addObserver(&global, false);
}

TEST_F(Dialog, MisuseIsAFailedCheck) {
  std::unique_ptr<MuDialog> d = make(300, 200);
  // The nested leaf is a child of this layout and not of the dialog, so the dialog has no panel
  // entry for it and setPanelKind fails its check.
  MuElement* panelChild = MuLayout::create(d.get(), "l", MuLayout::Vertical);
  MuElement* nested = fake::leaf(static_cast<MuContainer*>(panelChild), "nested");
  // A death test runs its statement in a child process, so the dialog here stays intact for the
  // lines that follow. The pattern is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(d->setPanelKind(nested, MuDialog::Top), "i != panels.end\\(\\)");
  EXPECT_DEATH(d->addChild(nullptr), "Assertion 'element' failed");
  EXPECT_DEATH(MuDialog::getDialog(nullptr), "Assertion 'element' failed");
  // The same leaf is fine for getDialog, which climbs through the layout to the root.
  EXPECT_EQ(d.get(), MuDialog::getDialog(nested));
}

TEST_F(Dialog, DescribesItsFlags) {
  std::unique_ptr<MuDialog> d =
      make(300, 200, MuDialog::FixedSize | MuDialog::AppModal | MuDialog::AbsFixedSize);
  d->setPosition(rfb::Point(5, 6));
  // Compares the whole text, so an added, renamed or reordered line fails here. The flags passed
  // in show as 1 and the others as 0.
  EXPECT_STREQ(
      "shown 1\nenabled 1\nlocked 0\npos 5,6\nsize 300,200\nelement Dialog\nfixedsize 1\n"
      "disableclose 0\nnohide 0\nmodal 1\nabsfixedsize 1\n",
      d->describe().c_str());
  EXPECT_TRUE(d->isPositionSet());
}

TEST_F(Dialog, MoveCallbacksSpareTheControls) {
  std::unique_ptr<MuDialog> d = make(300, 200);
  // An element whose type name comes from the table. It lives on the stack for a single row.
  struct Typed : fake::Fake<MuElement> {
    Typed(MuContainer* parent, const char* type) : Fake(parent, "t", nullptr), type_(type) {}
    const char* typeName() override { return type_; }
    const char* type_;
  };
  struct Case {
    // True means that the dialog may be moved from that spot. By the table, exceptButtons refuses
    // only "button", while exceptControls refuses "list" and "check" as well and lets "edit"
    // through.
    const char* type;
    bool exceptButtons, exceptControls;
  } cases[] = {{"button", false, false},
               {"list", true, false},
               {"check", true, false},
               {"edit", true, true},
               {nullptr, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "no element");
    Typed typed(d.get(), c.type);
    // Null stands for a point with no element under it, where both callbacks allow the move.
    MuElement* e = c.type ? &typed : nullptr;
    rfb::Point at(1, 1);
    EXPECT_EQ(c.exceptButtons, MuDialog::MoveCallback::exceptButtons()->mayMove(d.get(), e, at));
    EXPECT_EQ(c.exceptControls, MuDialog::MoveCallback::exceptControls()->mayMove(d.get(), e, at));
  }
}

}  // namespace
