// Attributed strings from text and run styles; fonts from styles.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include "plat/Markup.h"
#include "ui/AttrString.h"
#include "ui/SysColorsMac.h"

using plat::Markup::Style;

namespace {

bool sameRgb(NSColor* a, NSColor* b) { return a && b && ui::colorToRgba(a) == ui::colorToRgba(b); }

bool isBold(NSFont* font) {
  return ([[NSFontManager sharedFontManager] traitsOfFont:font] & NSBoldFontMask) != 0;
}

NSString* text(const ui::AttrString& s) { return [s.get() string]; }

}  // namespace

TEST(AttrString, TextAndSystemFont) {
  ui::AttrString plain("Hello", false);
  EXPECT_TRUE([text(plain) isEqualToString:@"Hello"]);
  EXPECT_EQ(nil, plain.attribute(NSFontAttributeName));

  ui::AttrString sized("Hello", true, 20);
  EXPECT_FLOAT_EQ(20, (float)[(NSFont*)sized.attribute(NSFontAttributeName) pointSize]);
  ui::AttrString cached("Hello", true);
  EXPECT_FLOAT_EQ(ui::cachedSystemFontSize(),
                  (float)[(NSFont*)cached.attribute(NSFontAttributeName) pointSize]);

  const char* bytes = "Hello world";
  ui::AttrString cut;
  cut.setText(bytes, false, bytes + 5);
  EXPECT_TRUE([text(cut) isEqualToString:@"Hello"]);
}

TEST(AttrString, EmptyHolderAndEmptyTextIgnoreSetters) {
  ui::AttrString none(nullptr, true);
  EXPECT_EQ(nil, none.get());
  none.setColor([NSColor redColor]).setUnderline().setIndent(4).setLink("u", "t", nullptr);
  EXPECT_EQ(nil, none.get());
  EXPECT_EQ(nil, none.attribute(NSForegroundColorAttributeName));

  ui::AttrString empty("", true);
  ASSERT_NE(nil, empty.get());
  EXPECT_EQ(0u, [empty.get() length]);
  empty.setColor([NSColor redColor]).setAlignment(NSCenterTextAlignment);
  EXPECT_EQ(nil, empty.attribute(NSForegroundColorAttributeName));
  EXPECT_EQ(nil, empty.attribute(NSParagraphStyleAttributeName));
}

TEST(AttrString, WeightsRoundToTheNearestHundredAndClamp) {
  const struct {
    int weight;
    double trait;
  } cases[] = {{0, -0.8},   {149, -0.8}, {150, -0.6}, {400, 0},     {449, 0},
               {450, 0.23}, {700, 0.4},  {849, 0.62}, {1000, 0.62}, {-500, -0.8}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.trait, ui::fontWeightTrait(c.weight)) << c.weight;
}

TEST(AttrString, FontPixelsRoundHalfAwayFromZero) {
  const struct {
    int system, size, px;
  } cases[] = {{13, 120, 13}, {13, 240, 26}, {13, 60, 7},
               {12, 65, 7},   {12, 55, 6},   {13, -120, -13}};
  for (const auto& c : cases)
    EXPECT_EQ(c.px, ui::styleFontPixels(c.system, c.size)) << c.system << " " << c.size;
}

TEST(AttrString, BoldStyleIsBoldAndRegularStaysRegular) {
  NSFont* system = [NSFont systemFontOfSize:[NSFont systemFontSize]];
  Style bold(0, Style::kNormalSize, Style::kBoldWeight, nullptr);
  NSFont* boldFont = ui::fontFromStyle(bold);
  ASSERT_NE(nil, boldFont);
  EXPECT_TRUE(isBold(boldFont)) << [[boldFont fontName] UTF8String];

  // The default style with a colour goes through the descriptor: same family, regular.
  Style coloured(0, Style::kNormalSize, Style::kNormalWeight, "#ff0000");
  NSFont* regular = ui::fontFromStyle(coloured);
  ASSERT_NE(nil, regular);
  EXPECT_FALSE(isBold(regular)) << [[regular fontName] UTF8String];
  EXPECT_TRUE([[regular familyName] isEqualToString:[system familyName]]);

  Style big(0, 240, Style::kNormalWeight, nullptr);
  EXPECT_FLOAT_EQ((float)ui::styleFontPixels((int)[NSFont systemFontSize], 240),
                  (float)[ui::fontFromStyle(big) pointSize]);
  EXPECT_TRUE([ui::fontFromStyle(Style()) isEqual:system]);
}

TEST(AttrString, StyledRunsTakeColourAndUnderlineFromTheStyle) {
  const struct {
    const char* name;
    Style style;
    const char* colourName;
    const char* expectColour;  // null: no colour attribute
    bool underline;
  } cases[] = {
      {"style colour wins", Style(0, 120, 400, "#00ff00"), "contentText", "#00ff00", false},
      {"unknown colour, caller default", Style(0, 120, 400, "bogus"), "contentText", "contentText",
       false},
      {"unknown colour, no default", Style(0, 120, 400, "bogus"), nullptr, "#808080", false},
      {"no names", Style(Style::Underline, 120, 400, nullptr), nullptr, nullptr, true},
      {"caller default only", Style(), "contentText", "contentText", false},
      {"link run ignores style", Style(Style::Link | Style::Underline, 120, 400, "#00ff00"),
       "contentText", nullptr, false},
  };
  for (const auto& c : cases) {
    ui::AttrString s("run", c.style, c.colourName);
    NSColor* colour = s.attribute(NSForegroundColorAttributeName);
    if (c.expectColour)
      EXPECT_TRUE(sameRgb(ui::getNamedColor(c.expectColour), colour)) << c.name;
    else
      EXPECT_EQ(nil, colour) << c.name;
    EXPECT_EQ(c.underline, s.attribute(NSUnderlineStyleAttributeName) != nil) << c.name;
    EXPECT_NE(nil, s.attribute(NSFontAttributeName)) << c.name;
  }
}

TEST(AttrString, LinkGathersItsAttributesUntilOneIsMissing) {
  ui::AttrString full("site", false);
  full.setLink("https://example.org/", "Go there", nullptr);
  EXPECT_TRUE([full.attribute(NSLinkAttributeName) isEqual:@"https://example.org/"]);
  EXPECT_TRUE(
      sameRgb(ui::getNamedColor("linkText"), full.attribute(NSForegroundColorAttributeName)));
  EXPECT_EQ(1, [full.attribute(NSUnderlineStyleAttributeName) intValue]);
  EXPECT_TRUE([full.attribute(NSCursorAttributeName) isEqual:[NSCursor pointingHandCursor]]);
  EXPECT_TRUE([full.attribute(NSToolTipAttributeName) isEqual:@"Go there"]);

  ui::AttrString noTip("site", false);
  noTip.setLink("u", nullptr, "#ff0000");
  EXPECT_NE(nil, noTip.attribute(NSCursorAttributeName));
  EXPECT_EQ(nil, noTip.attribute(NSToolTipAttributeName));
  EXPECT_EQ(plat::Color(255, 0, 0),
            ui::colorToRgba(noTip.attribute(NSForegroundColorAttributeName)));

  ui::AttrString noUrl("site", false);
  noUrl.setLink(nullptr, "tip", nullptr);
  EXPECT_EQ(nil, noUrl.attribute(NSLinkAttributeName));
  EXPECT_EQ(nil, noUrl.attribute(NSToolTipAttributeName));
  EXPECT_EQ(nil, noUrl.attribute(NSForegroundColorAttributeName));
}

TEST(AttrString, ParagraphSettersChangeOnePropertyOfTheFirstStyle) {
  ui::AttrString s("ab", false);
  s.setIndent(12).setAlignment(NSRightTextAlignment).setLineSpacing(3);
  NSParagraphStyle* style = s.attribute(NSParagraphStyleAttributeName);
  ASSERT_NE(nil, style);
  EXPECT_FLOAT_EQ(12, (float)[style headIndent]);
  EXPECT_FLOAT_EQ(12, (float)[style firstLineHeadIndent]);
  EXPECT_EQ(NSRightTextAlignment, [style alignment]);
  EXPECT_FLOAT_EQ(3, (float)[style lineSpacing]);

  // A second character with its own style takes the first one's, changed.
  NSMutableParagraphStyle* other = [[[NSMutableParagraphStyle alloc] init] autorelease];
  [other setAlignment:NSCenterTextAlignment];
  [s.get() addAttribute:NSParagraphStyleAttributeName value:other range:NSMakeRange(1, 1)];
  s.setLineBreakMode(NSLineBreakByTruncatingTail);
  NSParagraphStyle* second = [s.get() attribute:NSParagraphStyleAttributeName
                                        atIndex:1
                                 effectiveRange:NULL];
  EXPECT_EQ(NSRightTextAlignment, [second alignment]);
  EXPECT_EQ(NSLineBreakByTruncatingTail, [second lineBreakMode]);
}
