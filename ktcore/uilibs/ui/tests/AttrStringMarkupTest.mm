// Markup rendered into attributed strings.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include "testing/gui/GuiCapture.h"
#include "testing/gui/TestWindow.h"
#include "ui/AttrString.h"
#include "ui/AttrStringMarkup.h"
#include "ui/SysColorsMac.h"

namespace {

NSString* textOf(const ui::AttrString& s) { return [s.get() string]; }

id attributeAt(const ui::AttrString& s, NSString* key, NSUInteger index) {
  return [s.get() attribute:key atIndex:index effectiveRange:NULL];
}

int px(int styleSize) { return ui::styleFontPixels((int)ui::cachedSystemFontSize(), styleSize); }

}  // namespace

TEST(AttrStringMarkup, NullAndInvalidMarkupGiveAnEmptyString) {
  for (const char* markup : {(const char*)nullptr, "<blink>x</blink>", "<b>open"}) {
    ui::AttrStringMarkup m(markup);
    ASSERT_NE(nil, m.get());
    EXPECT_EQ(0u, [m.get() length]) << (markup ? markup : "null");
  }
}

TEST(AttrStringMarkup, ParagraphsAreSeparatedByALineAndAHalfHeightLine) {
  const struct {
    const char* markup;
    NSString* text;
  } cases[] = {
      {"<div>A</div><div>B</div>", @"A\n\nB"},
      {"<div></div><div>B</div>", @"\n\nB"},
      {"only", @"only"},
      {"<div>A</div><div>B</div><div>C</div>", @"A\n\nB\n\nC"},
  };
  for (const auto& c : cases) {
    ui::AttrStringMarkup m(c.markup);
    EXPECT_TRUE([textOf(m) isEqualToString:c.text]) << c.markup << ": " << [textOf(m) UTF8String];
  }
  ui::AttrStringMarkup two("<div>A</div><div>B</div>");
  NSFont* breakFont = attributeAt(two, NSFontAttributeName, 1);
  NSFont* spacingFont = attributeAt(two, NSFontAttributeName, 2);
  EXPECT_FLOAT_EQ(px(120) * 0.5f, (float)[spacingFont pointSize]);
  EXPECT_FLOAT_EQ((float)px(120), (float)[breakFont pointSize]);
  EXPECT_NE(nil, attributeAt(two, NSParagraphStyleAttributeName, 0));
}

TEST(AttrStringMarkup, ParagraphPaddingIsInUnitsOfTheFontSize) {
  ui::AttrStringMarkup m("<div style=\"padding-left: 2; padding-right: 1; text-align: center\">"
                         "<span style=\"font-size:200%\">big</span></div><div>next</div>");
  NSParagraphStyle* first = attributeAt(m, NSParagraphStyleAttributeName, 0);
  ASSERT_NE(nil, first);
  EXPECT_FLOAT_EQ(2.0f * px(240), (float)[first headIndent]);
  EXPECT_FLOAT_EQ(2.0f * px(240), (float)[first firstLineHeadIndent]);
  EXPECT_FLOAT_EQ(-1.0f * px(240), (float)[first tailIndent]);
  EXPECT_EQ(NSCenterTextAlignment, [first alignment]);
  // The separator's half line follows the last run's size.
  EXPECT_FLOAT_EQ(px(240) * 0.5f, (float)[attributeAt(m, NSFontAttributeName, 4) pointSize]);

  NSParagraphStyle* second = attributeAt(m, NSParagraphStyleAttributeName, [m.get() length] - 1);
  EXPECT_EQ(0, [second headIndent]);
  EXPECT_EQ(0, [second tailIndent]);
  EXPECT_EQ(NSLeftTextAlignment, [second alignment]);
}

TEST(AttrStringMarkup, LinkRunsCarryTheirTargetTooltipAndLinkColour) {
  ui::AttrStringMarkup m("<div>see <a href=\"https://example.org/\">the site</a></div>");
  ASSERT_TRUE([textOf(m) isEqualToString:@"see the site"]);
  EXPECT_EQ(nil, attributeAt(m, NSLinkAttributeName, 0));
  const NSUInteger link = 4;
  EXPECT_TRUE([attributeAt(m, NSLinkAttributeName, link) isEqual:@"https://example.org/"]);
  EXPECT_TRUE([attributeAt(m, NSToolTipAttributeName, link) isEqual:@"the site"]);
  EXPECT_NE(nil, attributeAt(m, NSCursorAttributeName, link));
  EXPECT_EQ(1, [attributeAt(m, NSUnderlineStyleAttributeName, link) intValue]);
  EXPECT_EQ(ui::colorToRgba(ui::getNamedColor("linkText")),
            ui::colorToRgba(attributeAt(m, NSForegroundColorAttributeName, link)));
  EXPECT_EQ(ui::colorToRgba(ui::getNamedColor("contentText")),
            ui::colorToRgba(attributeAt(m, NSForegroundColorAttributeName, 0)));

  ui::AttrStringMarkup red("<span style=\"color:#ff0000\"><a href=\"h\">r</a></span>");
  EXPECT_EQ(plat::Color(255, 0, 0),
            ui::colorToRgba(attributeAt(red, NSForegroundColorAttributeName, 0)));
}

TEST(AttrStringMarkup, RendersInATextView) {
  ui::AttrStringMarkup m(
      "<div><b>Bold</b> and <i>italic</i> and <u>underlined</u></div>"
      "<div style=\"text-align: center\"><span style=\"color:#c00000\">centred red</span></div>"
      "<div style=\"padding-left: 2\">indented with a <a "
      "href=\"https://example.org/\">link</a></div>");
  NSWindow* window = kttest::makeWindow(NSMakeRect(0, 0, 360, 140));
  NSTextView* view = [[[NSTextView alloc] initWithFrame:NSMakeRect(0, 0, 360, 140)] autorelease];
  [[view textStorage] setAttributedString:m.get()];
  [window setContentView:view];
  kttest::Image image = kttest::captureView(view);
  ASSERT_FALSE(image.empty());
  kttest::writePng(image, kttest::screenshotPath("markup"));
  // Something red was drawn: the second paragraph's run.
  int red = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* p = image.at(x, y);
      if (p[0] > 150 && p[1] < 80 && p[2] < 80) ++red;
    }
  EXPECT_GT(red, 0);
  kttest::closeWindow(window);
}
