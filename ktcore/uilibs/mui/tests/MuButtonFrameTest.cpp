// Button and frame elements: the click action, what describe prints, frame margins.
#include <gtest/gtest.h>

#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuButton.h"
#include "mui/MuFrame.h"
#include "mui/MuLayout.h"

using namespace mui;

namespace {

// Gives each test an empty dialog on the fake toolkit. The toolkit is declared first, so it exists
// before the constructor makes the dialog and is destroyed after it.
class Elements : public ::testing::Test {
protected:
  Elements() : dialog(fake::FakeToolkit::dialog("dlg", 400, 300)) {}
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog;
};

// A click through doAction obeys the enabled and locked states but not visibility: a hidden button
// still sends Clicked. The return value and the number of events must agree in each case.
TEST_F(Elements, ClickActionSendsClickedOnlyOnAnEnabledUnlockedButton) {
  struct Case {
    const char* name;
    bool disabled, locked, hidden;
    const char* action;
    bool sent;
  };
  const Case cases[] = {
      {"enabled", false, false, false, "click", true},
      {"hidden but enabled", false, false, true, "click", true},
      {"disabled", true, false, false, "click", false},
      {"locked", false, true, false, "click", false},
      {"another action", false, false, false, "press", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuButton* b = MuButton::create(dialog.get(), "b", "B", MuButton::Normal, 0, 1);
    b->setEnabled(!c.disabled);
    b->setLocked(c.locked);
    b->setShown(!c.hidden);
    fake::EventLog log;
    dialog->addObserver(&log, true);
    EXPECT_EQ(c.sent, b->doAction(c.action, "ignored"));
    EXPECT_EQ(c.sent ? 1 : 0, log.count(MuObserver::Clicked));
    // The log is empty when nothing was sent, so its first entry may be read only in this case.
    if (c.sent) {
      EXPECT_EQ(b, log.entries()[0].source);
    }
    dialog->addObserver(&log, false);
    // Removed so that the next case can make its own "b" in the same dialog; the pointer is not
    // used after this.
    dialog->removeChild(b);
  }
}

TEST_F(Elements, DescribeNamesTheButtonStyleAndImage) {
  MuButton* link = MuButton::create(dialog.get(), "link", "More", MuButton::Hyperlink, 0, 1);
  std::string d = link->describe().c_str();
  EXPECT_NE(std::string::npos, d.find("element Button\ntype Hyperlink\n")) << d;
  EXPECT_EQ(std::string::npos, d.find("image ")) << d;

  MuButton* image = MuButton::create(dialog.get(), "img", nullptr, MuButton::Custom, 0, 1);
  image->setImage("pressed", rfb::Point(), MuButton::StatePressed);
  // describe names the image of the normal state only, so a pressed image alone adds no image
  // line.
  EXPECT_EQ(std::string::npos, std::string(image->describe().c_str()).find("image "));
  image->setImage("plus", rfb::Point(), MuButton::StateNormal);
  d = image->describe().c_str();
  EXPECT_NE(std::string::npos, d.find("type Custom\nimage plus\n")) << d;
}

TEST_F(Elements, FrameDescribeShowsTypeAndMargins) {
  MuFrame* frame = MuFrame::create(dialog.get(), "f", "Title", MuFrame::Footer);
  std::string d = frame->describe().c_str();
  // The expected margin is read from the metrics, so the test holds whatever the current default
  // is.
  int m = metrics[Mui::FrameMargin];
  EXPECT_NE(std::string::npos, d.find("element Frame\ntype Footer\nmargin " + std::to_string(m) +
                                      "," + std::to_string(m) + "\n"))
      << d;
  // A Footer frame keeps no label, though a title was passed to create.
  EXPECT_EQ(nullptr, frame->getLabel());

  frame->setMargins(rfb::Point(12, 5));
  // Printed as x,y, and different values are used so that a swap would show.
  EXPECT_NE(std::string::npos, std::string(frame->describe().c_str()).find("margin 12,5\n"));
}

}  // namespace
