// The information frame on the fake platform: icons by level, showing and hiding, the
// link row and its address, sizes from ppmm.
#include <gtest/gtest.h>

#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/InfoFrame.h"
#include "mui/MuFrame.h"
#include "mui/MuImage.h"
#include "mui/MuLayout.h"
#include "mui/MuText.h"
#include "plat/displayParams.h"

using namespace mui;

namespace {

// Each test makes its own InfoFrame named "info" inside this dialog, and the helpers find its
// frame again by that name. The toolkit is declared before the dialog, so it is there when the
// dialog is made and goes after it. The InfoFrame is a local of the test and is therefore
// destroyed before the dialog and the link log it was given.
class Info : public ::testing::Test {
protected:
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
  fake::LinkLog links;
  // Lays the dialog's children out whenever it lays out.
  int parentLayouts() { return fake::peerOf(frameOf())->sizeCalls(); }
  // Looked up anew on each call, as the frame exists only while an InfoFrame does; parentLayouts
  // needs one alive.
  MuFrame* frameOf() { return static_cast<MuFrame*>(dialog->find("info")); }
  std::string text(MuText* t) { return t ? t->getLabel() : "(none)"; }
};

// Levels 1 to 6 have icons of their own; 0 and the values on either side of the range, 7 and -1,
// fall back to the notify icon.
TEST_F(Info, LevelsPickTheirIcons) {
  InfoFrame info(dialog.get(), "info", &links, 0);
  struct Case {
    int level;
    const char* icon;
  } cases[] = {{1, "infoframe_success"}, {2, "infoframe_warning"}, {3, "infoframe_error"},
               {4, "infoframe_locked"},  {5, "infoframe_default"}, {6, "infoframe_preference"},
               {0, "infoframe_notify"},  {7, "infoframe_notify"},  {-1, "infoframe_notify"}};
  for (const Case& c : cases) {
    info.setMessage(c.level, "m", nullptr);
    EXPECT_STREQ(c.icon, info.icon()->getImageName()) << c.level;
  }
}

TEST_F(Info, ANullTextHidesTheFrameAndATextShowsItAgain) {
  InfoFrame info(dialog.get(), "info", &links, 0);
  EXPECT_FALSE(info.frame()->isShown());
  info.setMessage(1, "Saved <b>all</b>", nullptr);
  EXPECT_TRUE(info.frame()->isShown());
  // The message is searched for rather than compared, because the label holds more than the
  // message, "helpText" among it. The tags in the message must come through unescaped.
  EXPECT_NE(std::string::npos, text(info.text()).find("Saved <b>all</b>"));
  EXPECT_NE(std::string::npos, text(info.text()).find("helpText"));
  info.setMessage(1, nullptr, nullptr);
  EXPECT_FALSE(info.frame()->isShown());
  info.setShown(true);
  EXPECT_TRUE(info.frame()->isShown());
  // Showing a frame that is already shown must cost no layout, so the count is taken after the
  // first setShown.
  int layouts = parentLayouts();
  info.setShown(true);
  EXPECT_EQ(layouts, parentLayouts());
}

TEST_F(Info, TheLinkDeliversItsAddressAndGoesWithTheNextMessage) {
  InfoFrame info(dialog.get(), "info", &links, 0);
  info.setMessage(2, "Locked by policy", "Details");
  ASSERT_TRUE(info.link());
  MuLayout* column = static_cast<MuLayout*>(dialog->find("info.split.textLayout"));
  ASSERT_TRUE(column);
  // The column holds the text, a gap and the link, in this order; the gap belongs to the link and
  // comes and goes with it.
  EXPECT_EQ(3, column->getChildCount());
  EXPECT_EQ(info.text(), column->getChild(0));
  EXPECT_EQ(info.link(), column->getChild(2));
  EXPECT_TRUE(info.link()->doAction("click", "0"));
  // The address ends in the name the InfoFrame was given, here "info".
  EXPECT_EQ((std::vector<std::string>{"app://infoframe//info"}), links.hrefs);

  // A second link replaces the first: still three children, so the old link and its gap are not
  // left behind.
  info.setMessage(2, "Again", "Other");
  EXPECT_EQ(3, column->getChildCount());
  info.setMessage(2, "No link", nullptr);
  EXPECT_EQ(nullptr, info.link());
  EXPECT_EQ(1, column->getChildCount());
}

// Setting the message shown again lays nothing out (the parent may hold costly views); any
// change does, and the very first message is taken though the frame starts hidden.
TEST_F(Info, OnlyAChangedMessageLaysTheParentOut) {
  InfoFrame info(dialog.get(), "info", &links, 0);
  // A null message on a frame that is still hidden must set the icon all the same.
  info.setMessage(0, nullptr, nullptr);
  EXPECT_STREQ("infoframe_notify", info.icon()->getImageName());
  // Each step is judged against the one before it, so their order matters: the third adds only a
  // link, the fifth changes only the level, the sixth only the text.
  const struct {
    int level;
    const char* text;
    const char* link;
    bool laidOut;
  } steps[] = {
      {3, "Bad", nullptr, true},   {3, "Bad", nullptr, false}, {3, "Bad", "More", true},
      {3, "Bad", "More", false},   {2, "Bad", "More", true},   {2, "Worse", "More", true},
      {2, "Worse", "More", false},
  };
  for (const auto& step : steps) {
    int before = parentLayouts();
    info.setMessage(step.level, step.text, step.link);
    // Only whether the count moved is checked, not by how much, since one change may lay out more
    // than once.
    EXPECT_EQ(step.laidOut, parentLayouts() != before) << step.level << " " << step.text;
    EXPECT_TRUE(info.frame()->isShown());
  }
  // Hidden by hand: the same message shows it again.
  info.setShown(false);
  // The text equals the last one set, so a comparison of messages alone would leave the frame
  // hidden.
  info.setMessage(2, "Worse", "More");
  EXPECT_TRUE(info.frame()->isShown());
}

// The numbers in the table fit 2.5 per ppmm for the margin and 0.75 for the gap, rounded to the
// nearest: 3 gives 7.5, so 8, and 2.25, so 2.
TEST_F(Info, SizesFollowPpmm) {
  struct Case {
    int ppmm;
    int margin;
    int gap;
  } cases[] = {{4, 10, 3}, {8, 20, 6}, {3, 8, 2}};
  for (const Case& c : cases) {
    // Set before the InfoFrame is made, so that its sizes are worked out from the new value.
    plat::ppmm.setParamInt(c.ppmm, 10);
    {
      InfoFrame info(dialog.get(), "info", &links, 0);
      info.setMessage(1, "m", "link");
      EXPECT_EQ(c.margin, info.frame()->getMargins().x);
      EXPECT_EQ(c.margin, info.frame()->getMargins().y);
      MuLayout* split = static_cast<MuLayout*>(dialog->find("info.split"));
      EXPECT_EQ(c.margin, split->getSpacing());
      MuLayout* column = static_cast<MuLayout*>(dialog->find("info.split.textLayout"));
      EXPECT_EQ(c.gap, column->getChild(1)->getSize().y);
    }
    // The inner block has ended the InfoFrame, which must have taken its frame out of the dialog;
    // the next round uses the same name again.
    EXPECT_EQ(nullptr, dialog->find("info"));
  }
  // The parameter outlives the test, so it must not stay at the 3 of the last case.
  plat::ppmm.setParamInt(4, 10);
}

}  // namespace
