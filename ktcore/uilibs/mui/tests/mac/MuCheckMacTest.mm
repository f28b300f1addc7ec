// The Cocoa check box and radio button: user clicks, the mixed state, glyph images,
// mnemonics and sizes.
#include "WidgetFixture.h"

#include "mui/MuCheck.h"
#include "mui/mac/MuCheckMac.h"
#include "ui/NamedImageMac.h"

using namespace mui;

namespace {

class CheckMac : public muitest::Widgets {
protected:
  MuCheckMac* check(const char* name, const char* label, int style, MuCheck* with = nullptr,
                    const char* image = nullptr) {
    MuCheck* c = MuCheck::create(main_, name, label, style, with, image);
    c->addObserver(&events_, true);
    return static_cast<MuCheckMac*>(c);
  }
  fake::EventLog events_;
};

TEST_F(CheckMac, UserClicksReportAndRadioGroupsFollow) {
  MuCheckMac* box = check("box", "&Allow input", MuCheck::Normal);
  MuCheckMac* a = check("a", "First", MuCheck::Radio);
  MuCheckMac* b = check("b", "Second", MuCheck::Radio, a);
  show();
  [box->button() performClick:nil];
  EXPECT_TRUE(box->getValue());
  EXPECT_EQ(1, events_.count(MuObserver::ValueChanged));
  EXPECT_EQ(std::string("a"), std::string([[box->button() keyEquivalent] UTF8String]));
  EXPECT_EQ(std::string("Allow input"), std::string([[box->button() title] UTF8String]));

  a->setValue(true);
  [b->button() performClick:nil];
  EXPECT_FALSE(a->getValue());
  EXPECT_TRUE(b->getValue());
  EXPECT_EQ(2, events_.count(MuObserver::ValueChanged));
  screenshot("mui_check");
}

TEST_F(CheckMac, AfterTheUsersClickTheMixedStateDoesNotComeBack) {
  MuCheckMac* box = check("box", "Mixed", MuCheck::Normal);
  box->setIndeterminate();
  EXPECT_TRUE(box->isIndeterminate());
  for (int i = 0; i < 3; i++) {
    [box->button() performClick:nil];
    EXPECT_FALSE(box->isIndeterminate()) << i;
  }
  box->setIndeterminate();
  EXPECT_TRUE(box->isIndeterminate());
  box->setValue(true);
  EXPECT_FALSE(box->isIndeterminate());
  EXPECT_TRUE(box->getValue());
}

TEST_F(CheckMac, NamedImagesReplaceTheGlyphPerState) {
  const unsigned char red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
  muitest::addImage("on-checktest", 12, 12, green);
  muitest::addImage("off-checktest", 12, 14, red);
  MuCheckMac* box = check("box", "Images", MuCheck::Normal, nullptr, "checktest");
  std::shared_ptr<ui::NamedImageMac> on, off;
  ui::NamedImageMac::get(on, "on-checktest", rfb::Point());
  ui::NamedImageMac::get(off, "off-checktest", rfb::Point());
  EXPECT_EQ(off->image(), [box->button() image]);
  box->setValue(true);
  EXPECT_EQ(on->image(), [box->button() image]);
  // No "ind-" image: the mixed state keeps what was shown.
  box->setIndeterminate();
  EXPECT_EQ(on->image(), [box->button() image]);
  EXPECT_GE(box->getPreferredHeight(200), 14 + 3);
}

TEST_F(CheckMac, SizesFitTheTitle) {
  MuCheckMac* shortBox = check("s", "Ab", MuCheck::Normal);
  MuCheckMac* longBox = check("l", "A much longer check box title", MuCheck::Normal);
  EXPECT_GT(longBox->getPreferredWidth(0), shortBox->getPreferredWidth(0) + 50);
  int oneLine = longBox->getPreferredHeight(longBox->getPreferredWidth(0));
  EXPECT_GE(oneLine, metrics[Mui::SectionGap]);
  EXPECT_GT(longBox->getPreferredHeight(60), oneLine);
}

// Measured before each change, so that a size kept from before would show.
TEST_F(CheckMac, SizesFollowTheTitleAndTheTextSizeAfterMeasuring) {
  MuCheckMac* box = check("box", "Ab", MuCheck::Normal);
  const int width = box->getPreferredWidth(0);
  const int height = box->getPreferredHeight(60);
  box->setLabel("A much longer check box title");
  EXPECT_GT(box->getPreferredWidth(0), width + 50);
  EXPECT_GT(box->getPreferredHeight(60), height);
  box->setLabel("Ab");
  EXPECT_EQ(width, box->getPreferredWidth(0));
  EXPECT_EQ(height, box->getPreferredHeight(60));
  box->setTextSize(plat::Markup::Style::kNormalSize * 3);
  EXPECT_GT(box->getPreferredWidth(0), width);
  EXPECT_GT(box->getPreferredHeight(60), height);
}

}  // namespace
