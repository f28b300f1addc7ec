// The Cocoa static text: type styles, bold that stays, the empty label, truncation,
// colours by state and style, and which types can be selected.
#include "WidgetFixture.h"

#include <cmath>
#include <string>

#include "mui/MuStatic.h"
#include "mui/mac/MuStaticMac.h"
#include "ui/AttrString.h"
#include "ui/TextMetrics.h"

using namespace mui;

namespace {

const int kWide = 10000;

class StaticMac : public muitest::Widgets {
protected:
  MuStaticMac* text(const char* label, int type) {
    return static_cast<MuStaticMac*>(MuStatic::create(main_, "s", label, type));
  }
  NSTextStorage* storage(MuStaticMac* s) { return [s->textView()->view() textStorage]; }
  NSFont* font(MuStaticMac* s) {
    return [storage(s) attribute:NSFontAttributeName atIndex:0 effectiveRange:NULL];
  }
  CGFloat lineSpacing(MuStaticMac* s) {
    NSParagraphStyle* p = [storage(s) attribute:NSParagraphStyleAttributeName
                                        atIndex:0
                                 effectiveRange:NULL];
    return p ? [p lineSpacing] : 0;
  }
  std::string describe(MuStatic* s) { return s->describe().buf; }
};

TEST_F(StaticMac, TypesShowTheirSizeWeightAndSpacing) {
  int base = int(ui::cachedSystemFontSize());
  struct Case {
    int type;
    int size;  // relative, 120 the system size
    bool bold;
    CGFloat spacing;
  } cases[] = {
      {MuStatic::Text, 120, false, 2},
      {MuStatic::Heading, 140, true, 0},
      {MuStatic::Detail, 110, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    MuStaticMac* s = text("Caption", c.type);
    EXPECT_EQ(ui::styleFontPixels(base, c.size), int(std::lround([font(s) pointSize])));
    EXPECT_EQ(c.bold, describe(s).find("bold 1\n") != std::string::npos);
    EXPECT_EQ(c.spacing, lineSpacing(s));
  }
}

TEST_F(StaticMac, BoldStaysOnceSetAndANullLabelIsEmpty) {
  MuStaticMac* s = text("Plain", MuStatic::Text);
  s->setLabel("Now bold", true, false);
  EXPECT_NE(std::string::npos, describe(s).find("bold 1\n"));
  s->setLabel("Still bold", false, false);
  EXPECT_NE(std::string::npos, describe(s).find("bold 1\n"));
  s->setLabel(nullptr, false, false);
  ASSERT_NE(nullptr, s->getLabel());
  EXPECT_STREQ("", s->getLabel());
  EXPECT_EQ(0u, [storage(s) length]);
}

TEST_F(StaticMac, TruncatedTextPrefersItsWholeWidthOnOneLine) {
  MuStaticMac* s = text("A fairly long caption that does not fit", MuStatic::Text);
  int wrapping = s->getPreferredWidth(20);
  s->setLabel("A fairly long caption that does not fit", false, true);
  int whole = s->getPreferredWidth(20);
  EXPECT_GE(whole, wrapping);
  NSParagraphStyle* p = [storage(s) attribute:NSParagraphStyleAttributeName
                                      atIndex:0
                               effectiveRange:NULL];
  EXPECT_EQ(NSLineBreakByTruncatingTail, [p lineBreakMode]);
  main_->setChildLayout(s, MuLayout::Fixed | MuLayout::Start, 20);
  width_ = 120;
  show();
  screenshot("mui_static_truncated");
}

TEST_F(StaticMac, TruncatedTextShowsItsBeginningAndAnEllipsisThatFit) {
  const std::string ellipsis = "\u2026";
  const char* text = "The quick brown fox jumps over the lazy dog";
  MuStaticMac* s = this->text(text, MuStatic::Text);
  s->setLabel(text, false, true);
  main_->setChildLayout(s, MuLayout::Fixed | MuLayout::Start, 20);
  int whole = s->getPreferredWidth(20);
  ui::TextMetrics metrics(-1);
  const int kRoomy = 10000;  // one line of the text's own width
  struct Case {
    int width;
    bool cut;
  } cases[] = {{120, true}, {whole, false}, {whole - 1, true}, {60, true}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    width_ = c.width;
    show();
    std::string shown = [[storage(s) string] UTF8String];
    if (!c.cut) {
      EXPECT_EQ(text, shown);
      continue;
    }
    ASSERT_GE(shown.size(), ellipsis.size());
    EXPECT_EQ(ellipsis, shown.substr(shown.size() - ellipsis.size()));
    std::string kept = shown.substr(0, shown.size() - ellipsis.size());
    EXPECT_EQ(0u, std::string(text).find(kept)) << "the beginning of the text";
    EXPECT_TRUE(kept.empty() || kept.back() != ' ');
    if (c.width > 20) {
      EXPECT_FALSE(kept.empty());
      EXPECT_LE(metrics.widthForHeight(storage(s), kRoomy, 0), c.width)
          << "one line, nothing sliced";
    }
  }
  EXPECT_STREQ(text, s->getLabel()) << "the label keeps the whole text";
  EXPECT_EQ(whole, s->getPreferredWidth(20));
  width_ = 120;
  show();
  screenshot("mui_static_truncated_ellipsis");
}

TEST_F(StaticMac, AStretchingStaticInARowAtItsPreferredWidthKeepsItsTextOnOneLine) {
  MuLayout* row = MuLayout::create(main_, "row", MuLayout::Horizontal);
  MuStaticMac* s = static_cast<MuStaticMac*>(MuStatic::create(row, "s", "Two words", 0));
  main_->setChildLayout(row, MuLayout::Natural | MuLayout::Start, 1);
  int oneLine = s->getPreferredHeight(kWide);
  int width = s->getPreferredWidth(oneLine);
  // A weight that does not divide the width: an integer share would come out short.
  int weight = 2;
  while (width % weight == 0) weight++;
  row->setChildLayout(s, MuLayout::Stretch, weight);
  int rowWidth = row->getPreferredWidth(oneLine);
  row->setSize(rfb::Point(rowWidth, oneLine));
  EXPECT_GE(s->getSize().x, width) << "weight " << weight;
  EXPECT_EQ(oneLine, s->getPreferredHeight(s->getSize().x)) << "the text does not wrap";
}

TEST_F(StaticMac, DisabledTextIgnoresItsStyleColourUntilEnabledAgain) {
  MuStaticMac* s = text("Coloured", MuStatic::Text);
  s->setColor("#ff0000");
  NSColor* c = [s->textView()->view() textColor];
  EXPECT_NEAR(1.0, [[c colorUsingColorSpaceName:NSCalibratedRGBColorSpace] redComponent], 0.01);
  s->setEnabled(false);
  EXPECT_EQ([NSColor disabledControlTextColor], [s->textView()->view() textColor]);
  s->setEnabled(true);
  c = [s->textView()->view() textColor];
  EXPECT_NEAR(1.0, [[c colorUsingColorSpaceName:NSCalibratedRGBColorSpace] redComponent], 0.01);
}

TEST_F(StaticMac, OnlySelectableTextCanBeSelected) {
  for (int type = MuStatic::Text; type <= MuStatic::Selectable; type++)
    EXPECT_EQ(type == MuStatic::Selectable,
              bool([text("x", type)->textView()->view() isSelectable]))
        << type;
}

}  // namespace
