// What elements say of themselves: describe texts, refused verbs, overflow
// reports, and element paths found again from their dialog.
#include <gtest/gtest.h>

#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuDialog.h"
#include "mui/MuLayout.h"
#include "mui/MuSpacer.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"

using namespace mui;

namespace {

// Checks what elements report about themselves on a display-free toolkit: their description, the
// verbs they refuse, overflow and their path. Each test builds a small tree under the fixture's
// dialog and compares the reported text or the element found again. The last test stands apart and
// reads a switch from the global configuration without any toolkit.
class SelfDescription : public ::testing::Test {
protected:
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
};

TEST_F(SelfDescription, LayoutsSpacersAndLeavesDescribeTheirState) {
  MuLayout* frame = MuLayout::create(dialog.get(), "frame", MuLayout::Vertical);
  MuElement* shownInHidden = fake::leaf(frame, "b", 0, 0, "OK");
  MuElement* twoLines = fake::leaf(dialog.get(), "t", 0, 0, "Fir&&st\nSecond\\x\r");
  MuSpacer* spacer = MuSpacer::create(frame, 3, 4);
  frame->setSize(rfb::Point(100, 50));
  // Placed by hand after the frame was sized. That sizing stretched the child to the frame's
  // width, which is why its description says 100,0 although it prefers 0,0.
  shownInHidden->setPosition(rfb::Point(-2, 7));
  shownInHidden->setEnabled(false);
  twoLines->setLocked(true);
  std::unique_ptr<MuDialog> floating = fake::FakeToolkit::dialog("f", 1, 1);
  MuLayout* row = MuLayout::create(floating.get(), "row", MuLayout::Horizontal);
  // Hides the parent alone. The child's description must then say shown 0 although nobody hid the
  // child itself, while the frame still reports enabled 1 when only its child is disabled.
  frame->setShown(false);

  struct Case {
    const char* what;
    MuElement* element;
    const char* text;
  } cases[] = {
      {"a shown element in a hidden container", shownInHidden,
       "shown 0\nenabled 0\nlocked 0\npos -2,7\nsize 100,0\nlabel OK\n"},
      {"label escapes, ampersands kept", twoLines,
       "shown 1\nenabled 1\nlocked 1\npos 0,0\nsize 0,0\nlabel Fir&&st\\nSecond\\\\x\\r\n"},
      {"vertical layout", frame,
       "shown 0\nenabled 1\nlocked 0\npos 0,0\nsize 100,50\nelement Layout\ntype Vertical\n"},
      {"horizontal layout", row,
       "shown 1\nenabled 1\nlocked 0\npos 0,0\nsize 0,0\nelement Layout\ntype Horizontal\n"},
      {"spacer", spacer, "0,8 100x4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_STREQ(c.text, c.element->describe().c_str());
    EXPECT_TRUE(c.element->describeData().empty());
  }
}

TEST_F(SelfDescription, DialogsLayoutsAndPlainElementsRefuseEveryVerb) {
  MuLayout* layout = MuLayout::create(dialog.get(), "l", MuLayout::Vertical);
  MuElement* e = fake::leaf(layout, "e");
  fake::EventLog log;
  dialog->addObserver(&log, true);
  // The casts give the braced list a single element type, without which the loop does not compile.
  for (MuElement* target : {static_cast<MuElement*>(dialog.get()), (MuElement*)layout, e})
    for (const char* verb : {"click", "select", "settext", "pressenter"})
      EXPECT_FALSE(target->doAction(verb, "1")) << target->typeName() << " " << verb;
  // The log observes the whole dialog, so a refused verb must not send an event either.
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(SelfDescription, OverflowIsReportedForShownElementsOnly) {
  struct Reporter : MuElement::OverflowReporter {
    std::vector<std::string> reports;
    void report(MuElement* e, const char* message) override {
      reports.push_back(std::string(e->getName()) + ": " + message);
    }
  } r;
  // This leaf prefers a height of 60 and gets 50, hence the report of 10 units. The next one
  // prefers exactly its 50 and must stay silent.
  MuElement* text = fake::leaf(dialog.get(), "text", 10, 60);
  text->setSize(rfb::Point(80, 50));
  MuElement* fits = fake::leaf(dialog.get(), "fits", 10, 50);
  fits->setSize(rfb::Point(80, 50));
  // Prefers 60 and is given no size here, so only its being hidden keeps it out of the reports.
  MuElement* hidden = fake::leaf(dialog.get(), "hidden", 10, 60);
  hidden->setShown(false);
  dialog->checkOverflow(&r);
  EXPECT_EQ(std::vector<std::string>{"text: Overflowing by 10 units"}, r.reports);
  EXPECT_EQ(80, fake::peerOf(text)->widthQueries().back());  // measured at its own width
}

TEST_F(SelfDescription, EveryNamedPathIsFoundAgainFromTheDialog) {
  MuLayout* main = MuLayout::create(dialog.get(), "main", MuLayout::Vertical);
  // A layout without a name adds no step to the paths of its children, and find() must look
  // through it: "ok" is two layouts below "main" but its path is "main.buttons.ok".
  MuLayout* anonymous = MuLayout::create(main, nullptr, MuLayout::Horizontal);
  MuLayout* buttons = MuLayout::create(anonymous, "buttons", MuLayout::Horizontal);
  std::vector<MuElement*> named = {main,
                                   buttons,
                                   fake::leaf(buttons, "ok"),
                                   fake::leaf(buttons, "cancel"),
                                   fake::leaf(anonymous, "edit"),
                                   fake::leaf(main, "status")};
  for (MuElement* e : named) {
    plat::String path;
    path.adopt(e->getPath());
    SCOPED_TRACE(path.c_str());
    EXPECT_EQ(e, dialog->find(path.c_str()));
  }
  plat::String path;
  path.adopt(named[2]->getPath());
  EXPECT_STREQ("main.buttons.ok", path.c_str());
}

TEST(DebugLayout, IsAnAdvancedSwitchOffByDefault) {
  plat::ConfigParameter* p = plat::Configuration::global()->getParam("_DebugLayout");
  // An assertion and not an expectation, because the lines after it dereference the pointer.
  ASSERT_NE(nullptr, p);
  EXPECT_TRUE(p->isAdvanced());
  EXPECT_EQ(0, p->getValueInt());
}

}  // namespace
