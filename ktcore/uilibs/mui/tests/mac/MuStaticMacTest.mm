// The Cocoa static text: type styles, bold that stays, the empty label, truncation,
// widths asked for short heights, colours by state and style, and which types can be
// selected.
#include "WidgetFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "mui/GraphemeClusters.h"
#include "mui/MuStatic.h"
#include "mui/mac/MuStaticMac.h"
#include "testing/gui/GuiCapture.h"
#include "ui/AttrString.h"
#include "ui/TextMetrics.h"

using namespace mui;

namespace {

const int kWide = 10000;
const int kRoomy = 10000;  // one line of the text's own width

std::u16string utf16(NSString* s) {
  std::vector<unichar> units([s length]);
  [s getCharacters:units.data() range:NSMakeRange(0, [s length])];
  return std::u16string(units.begin(), units.end());
}

// The rightmost column of image with a pixel unlike the background (its top right
// corner), -1 when none.
int lastInkColumn(const kttest::Image& image) {
  const int kInk = 96;  // summed channel difference of a visible pixel
  const unsigned char* bg = image.at(image.width - 1, 0);
  for (int x = image.width - 1; x >= 0; x--)
    for (int y = 0; y < image.height; y++) {
      const unsigned char* p = image.at(x, y);
      if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > kInk) return x;
    }
  return -1;
}

class StaticMac : public muitest::Widgets {
protected:
  MuStaticMac* text(const char* label, int type) {
    return static_cast<MuStaticMac*>(MuStatic::create(main_, "s", label, type));
  }
  NSAttributedString* storage(MuStaticMac* s) { return s->shownText(); }
  NSFont* font(MuStaticMac* s) {
    return [storage(s) attribute:NSFontAttributeName atIndex:0 effectiveRange:NULL];
  }
  CGFloat lineSpacing(MuStaticMac* s) {
    NSParagraphStyle* p = [storage(s) attribute:NSParagraphStyleAttributeName
                                        atIndex:0
                                 effectiveRange:NULL];
    return p ? [p lineSpacing] : 0;
  }
  NSColor* colour(MuStaticMac* s) {
    return [storage(s) attribute:NSForegroundColorAttributeName atIndex:0 effectiveRange:NULL];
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
  main_->setChildLayout(s, MuLayout::Fixed | MuLayout::Start, 20);
  width_ = 120;
  show();
  // Once it has a width: before, not even the ellipsis fits, and nothing is shown.
  NSParagraphStyle* p = [storage(s) attribute:NSParagraphStyleAttributeName
                                      atIndex:0
                               effectiveRange:NULL];
  EXPECT_EQ(NSLineBreakByTruncatingTail, [p lineBreakMode]);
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
  MuStaticMac* alone = this->text(ellipsis.c_str(), MuStatic::Text);
  int ellipsisWidth = alone->getPreferredWidth(20);
  main_->remove(alone);
  struct Case {
    int width;
    bool cut;
    bool nothing;  // not even the ellipsis fits
  } cases[] = {{120, true, false}, {whole, false, false},        {whole - 1, true, false},
               {60, true, false},  {ellipsisWidth, true, false}, {4, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    width_ = c.width;
    show();
    std::string shown = [[storage(s) string] UTF8String];
    if (!c.cut) {
      EXPECT_EQ(text, shown);
      continue;
    }
    if (c.nothing) {
      EXPECT_LT(c.width, ellipsisWidth);
      EXPECT_EQ("", shown);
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

// Texts whose characters are made of several code points (and, in UTF-16, of
// surrogate pairs) beside simple ones, each cut at widths from nothing to its whole.
TEST_F(StaticMac, TruncatedTextIsCutBetweenCharactersAndIsNeverDrawnWiderThanItsBox) {
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"flags", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EE\U0001F1F9\U0001F1EA"
                "\U0001F1F8\U0001F1EC\U0001F1E7"},
      {"skin tones", "\U0001F44D\U0001F3FD\U0001F44D\U0001F3FF\U0001F44D\U0001F3FB"
                     "\U0001F44B\U0001F3FC\U0001F44B\U0001F3FE"},
      {"ZWJ families", "\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F469\u200D"
                       "\U0001F469\u200D\U0001F466\U0001F468\u200D\U0001F468\u200D"
                       "\U0001F467\u200D\U0001F466"},
      {"Hangul jamo", "\u1100\u1161\u11A8\u1102\u1161\u11AB\u1103\u1161\u11AF"
                      "\u1105\u1161\u11B7\u1106\u1161\u11B8\u1107\u1161\u11BA"},
      {"combining marks", "e\u0302\u0301e\u0323\u0302a\u0306\u0303o\u031B\u0300"
                          "u\u031B\u0309i\u0323y\u0301"},
      {"CJK", "\u6F22\u5B57\u4EEE\u540D\u4EA4\u3058\u308A\u6587\U00020000\u4E2D"},
      {"Hebrew", "\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9"
                 "\u05DC\u05B8\u05DD"},
      {"Arabic", "\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627 "
                 "\u0628\u0650\u0627\u0644\u0652\u0639\u064E\u0627\u0644\u064E\u0645"},
  };
  NSString* ellipsis = @"\u2026";
  ui::TextMetrics metrics(-1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MuStaticMac* s = text(c.text, MuStatic::Text);
    s->setLabel(c.text, false, true);
    layOut();  // the window's layout, without waiting for anything to draw
    NSString* whole = [NSString stringWithUTF8String:c.text];
    std::vector<size_t> ends = graphemeClusterEnds(utf16(whole));
    ends.insert(ends.begin(), 0);
    int wholeWidth = s->getPreferredWidth(kRoomy);
    int height = s->getPreferredHeight(kWide);
    ASSERT_LT(wholeWidth + 40, width_) << "room to draw the text beside its box";
    NSView* view = s->view();
    const int kSteps = 12;
    for (int step = 0; step <= kSteps; step++) {
      int width = 1 + (wholeWidth - 1) * step / kSteps;
      SCOPED_TRACE(width);
      s->setSize(rfb::Point(width, height));
      NSString* shown = [storage(s) string];
      if (width >= wholeWidth) {
        EXPECT_TRUE([whole isEqualToString:shown]) << [shown UTF8String];
        continue;
      }
      NSUInteger kept = [shown length];
      if ([shown hasSuffix:ellipsis]) kept -= [ellipsis length];
      EXPECT_TRUE([[whole substringToIndex:kept] isEqualToString:[shown substringToIndex:kept]])
          << "the beginning";
      EXPECT_NE(ends.end(), std::find(ends.begin(), ends.end(), size_t(kept)))
          << "cut after " << kept << " code units, inside a character";
      EXPECT_LE(metrics.widthForHeight(storage(s), kRoomy, 0), width);
      // What the box shows, drawn without the box's clip: nothing beyond its edge.
      [view setFrameSize:NSMakeSize(wholeWidth + 40, height)];
      kttest::Image drawn = kttest::captureView(view);
      ASSERT_FALSE(drawn.empty());
      EXPECT_LT(lastInkColumn(drawn), width) << [shown UTF8String];
      [view setFrameSize:NSMakeSize(width, height)];
    }
    main_->remove(s);
  }
  // Each text at two thirds of its width, to look at.
  std::vector<MuStaticMac*> statics;
  for (const Case& c : cases) {
    statics.push_back(text(c.text, MuStatic::Text));
    statics.back()->setLabel(c.text, false, true);
  }
  layOut();
  for (MuStaticMac* s : statics)
    s->setSize(rfb::Point(s->getPreferredWidth(-1) * 2 / 3, s->getSize().y));
  screenshot("mui_static_truncated_clusters");
}

// A label's width (height 1) and a width for any height (-1) are those of the text on
// its lines, for every type, whole or truncated.
TEST_F(StaticMac, WidthsForShortHeightsAreTheTextsOwn) {
  const char* texts[] = {"Sample caption", "Two\nlines, the second longer"};
  for (const char* label : texts) {
    for (int type = MuStatic::Text; type <= MuStatic::Selectable; type++) {
      for (bool truncate : {false, true}) {
        SCOPED_TRACE(testing::Message() << label << " type " << type << " truncate " << truncate);
        MuStaticMac* s = text(label, type);
        s->setLabel(label, false, truncate);
        int whole = s->getPreferredWidth(s->getPreferredHeight(kWide));
        EXPECT_GT(whole, 0);
        EXPECT_EQ(whole, s->getLabelWidth());
        EXPECT_EQ(whole, s->getPreferredWidth(-1));
        EXPECT_EQ(whole, s->getPreferredWidth(kRoomy));
        main_->remove(s);
      }
    }
  }
}

// Preferred sizes follow whatever changes the text's size, however often they were
// asked before, and not the colour. The static has no width yet.
TEST_F(StaticMac, PreferredSizesFollowTheTextAndItsStyle) {
  for (bool truncate : {false, true}) {
    SCOPED_TRACE(truncate);
    MuStaticMac* s = text("Short", MuStatic::Text);
    s->setLabel("Short", false, truncate);
    struct Size {
      int width, height, narrowHeight;
    };
    auto sizes = [&] {
      return Size{s->getPreferredWidth(-1), s->getPreferredHeight(kWide),
                  s->getPreferredHeight(s->getPreferredWidth(-1) / 2)};
    };
    Size shortText = sizes();
    EXPECT_EQ(shortText.width, sizes().width);
    s->setLabel("A much longer text than before", false, truncate);
    Size longer = sizes();
    EXPECT_GT(longer.width, shortText.width);
    s->setLabel("A much longer text than before", true, truncate);
    Size bold = sizes();
    EXPECT_GT(bold.width, longer.width);
    s->setTextSize(200);
    Size large = sizes();
    EXPECT_GT(large.width, bold.width);
    // A truncating static's height is that of what its box shows, here nothing.
    if (!truncate) {
      EXPECT_GT(large.height, bold.height);
      EXPECT_GT(large.narrowHeight, large.height) << "wraps at half its width";
    }
    s->setColor("#ff0000");
    Size red = sizes();
    EXPECT_EQ(large.width, red.width);
    EXPECT_EQ(large.height, red.height);
    main_->remove(s);
  }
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
  NSColor* c = colour(s);
  EXPECT_NEAR(1.0, [[c colorUsingColorSpaceName:NSCalibratedRGBColorSpace] redComponent], 0.01);
  s->setEnabled(false);
  EXPECT_EQ([NSColor disabledControlTextColor], colour(s));
  s->setEnabled(true);
  c = colour(s);
  EXPECT_NEAR(1.0, [[c colorUsingColorSpaceName:NSCalibratedRGBColorSpace] redComponent], 0.01);
}

TEST_F(StaticMac, OnlySelectableTextCanBeSelected) {
  for (int type = MuStatic::Text; type <= MuStatic::Selectable; type++) {
    NSView* view = text("x", type)->view();
    EXPECT_EQ(type == MuStatic::Selectable,
              [view isKindOfClass:[NSTextView class]] && [(NSTextView*)view isSelectable])
        << type;
  }
}

}  // namespace
