// The Cocoa rich text: literal creation texts, selectability from links, link clicks.
#include "WidgetFixture.h"

#include <string>
#include <vector>

#include "mui/MuText.h"
#include "mui/mac/MuTextMac.h"
#include "os/nsUtil.h"

using namespace mui;

namespace {

class TextMac : public muitest::Widgets {};

TEST_F(TextMac, CreationTextIsShownLiterally) {
  MuTextMac* t = static_cast<MuTextMac*>(MuText::create(main_, "t", "a<b & c", nullptr, false));
  EXPECT_STREQ("a<b & c", os::nsStringToUtf8([[t->textView()->view() textStorage] string]));
}

TEST_F(TextMac, LinksMakeTheTextSelectableButNotItsSelection) {
  fake::LinkLog links;
  MuTextMac* t = static_cast<MuTextMac*>(MuText::create(main_, "t", "plain", &links, false));
  NSTextView* view = t->textView()->view();
  EXPECT_FALSE([view isSelectable]);
  t->setText("Read <a href=\"https://docs.example/\">the notes</a> first.");
  EXPECT_TRUE([view isSelectable]);
  EXPECT_TRUE(t->keepSelection(view, nil, nil));
  [[view delegate] textView:view clickedOnLink:@"https://docs.example/" atIndex:6];
  EXPECT_EQ((std::vector<std::string>{"https://docs.example/"}), links.hrefs);
  show();
  screenshot("mui_text");

  MuTextMac* selectable = static_cast<MuTextMac*>(MuText::create(main_, "s", "x", nullptr, true));
  EXPECT_FALSE(selectable->keepSelection(selectable->textView()->view(), nil, nil));
  EXPECT_TRUE([selectable->textView()->view() isSelectable]);
}

}  // namespace
