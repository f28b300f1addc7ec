// Text measuring relations and where drawText puts its line.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plat/Markup.h"
#include "testing/gui/GuiCapture.h"
#include "testing/gui/TestWindow.h"
#include "ui/AttrString.h"
#include "ui/TextMetrics.h"

using plat::Markup::Style;

// Draws its text with ui::drawText over its whole (flipped) bounds, on white.
@interface KtDrawTextView : NSView {
@public
  int align;
  int vcentre;
}
@end

@implementation KtDrawTextView
- (BOOL)isFlipped {
  return YES;
}
- (void)drawRect:(NSRect)dirty {
  (void)dirty;
  [[NSColor whiteColor] set];
  NSRectFill([self bounds]);
  NSRect b = [self bounds];
  ui::drawText("Hg", Style(), [NSColor blackColor],
               rfb::Rect(0, 0, (int)b.size.width, (int)b.size.height), align, vcentre, 0);
}
@end

namespace {

const int kBehaviour = 1;

NSAttributedString* str(const char* text) {
  ui::AttrString s(text, true);
  return [[s.get() retain] autorelease];
}

struct Ink {
  int left = -1, top = -1;
};

// The first column and row with a dark pixel.
Ink findInk(const kttest::Image& image) {
  Ink ink;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.at(x, y)[0] < 128) {
        if (ink.top < 0) ink.top = y;
        if (ink.left < 0 || x < ink.left) ink.left = x;
      }
  return ink;
}

// The used height of text at width, laid out by a text system made for it.
int freshHeight(NSAttributedString* text, int width) {
  NSTextStorage* storage = [[NSTextStorage alloc] initWithAttributedString:text];
  NSTextContainer* container =
      [[NSTextContainer alloc] initWithContainerSize:NSMakeSize(width, 1e7)];
  NSLayoutManager* layout = [[NSLayoutManager alloc] init];
  [layout addTextContainer:container];
  [storage addLayoutManager:layout];
  [container setLineFragmentPadding:0];
  [layout glyphRangeForTextContainer:container];
  int height = (int)std::ceil([layout usedRectForTextContainer:container].size.height);
  [storage release];
  [layout release];
  [container release];
  return height;
}

}  // namespace

// The thread's storage keeps a text measured again at another size; one that
// changed in between, even the same string object, is set again.
TEST(TextMetrics, TextsMeasuredInTurnsMeasureAsInAFreshTextSystem) {
  ui::TextMetrics metrics(kBehaviour);
  NSAttributedString* paragraph =
      str("A paragraph long enough to wrap over several lines at the narrower widths.");
  NSMutableAttributedString* changing =
      [[[NSMutableAttributedString alloc] initWithAttributedString:str("short")] autorelease];
  struct Step {
    NSAttributedString* text;
    int width;
    const char* append;  // to the changing text, before measuring
  };
  const Step steps[] = {
      {paragraph, 300, nullptr},
      {paragraph, 120, nullptr},
      {paragraph, 61, nullptr},
      {changing, 61, nullptr},
      {changing, 62, " and now a good deal longer than before"},
      {paragraph, 90, nullptr},
      {changing, 63, " and longer still, over lines"},
  };
  for (const Step& step : steps) {
    if (step.append) [changing appendAttributedString:str(step.append)];
    EXPECT_EQ(freshHeight(step.text, step.width), metrics.heightForWidth(step.text, step.width, 0))
        << [[step.text string] UTF8String] << " at " << step.width;
  }
}

TEST(TextMetrics, EmptyTextMeasuresNothing) {
  ui::TextMetrics metrics(kBehaviour);
  NSSize size = metrics.measure(str(""), kBehaviour, 0, 100, 100);
  EXPECT_EQ(0, size.width);
  EXPECT_EQ(0, size.height);
  EXPECT_EQ(0, metrics.heightForWidth(str(""), 100, 0));
  EXPECT_EQ(0, metrics.singleLineWidth(nil, 0));
}

TEST(TextMetrics, SizesKeepTheirRelations) {
  ui::TextMetrics metrics(kBehaviour);
  const int oneLine = metrics.heightForWidth(str("word"), 1000, 0);
  EXPECT_GT(oneLine, 0);
  EXPECT_GT(metrics.singleLineWidth(str("word word"), 0), metrics.singleLineWidth(str("word"), 0));
  EXPECT_GT(metrics.heightForWidth(str("word\nword"), 1000, 0), oneLine);

  const char* longText = "a text long enough to need several lines at this width";
  const int width = 120;
  NSSize wrapped = metrics.sizeForWidth(str(longText), width, 0);
  EXPECT_LE(wrapped.width, width);
  EXPECT_GT(metrics.heightForWidth(str(longText), width, 0), 2 * oneLine - 1);
  EXPECT_GE(metrics.heightForWidth(str(longText), width, 0), (int)wrapped.height);

  // Measuring by height lays the text out on one line; heights below 1 count as 1.
  const int single = metrics.singleLineWidth(str(longText), 0);
  EXPECT_GT(single, width);
  EXPECT_EQ(single, metrics.widthForHeight(str(longText), 0, 0));
  EXPECT_EQ(single, metrics.widthForHeight(str(longText), -5, 0));
  EXPECT_EQ(metrics.sizeForHeight(str(longText), 1, 0).width,
            metrics.sizeForHeight(str(longText), 0, 0).width);
}

TEST(TextMetrics, NegativePaddingKeepsThePaddingOfTheMeasurementBefore) {
  // Padding narrows the line: a text that just fits without it wraps with it.
  ui::TextMetrics metrics(kBehaviour);
  NSAttributedString* text = str("two words");
  const int fits = metrics.singleLineWidth(text, 0) + 2;
  const int oneLine = metrics.heightForWidth(text, fits, 0);
  const int wrapped = metrics.heightForWidth(text, fits, 10);
  EXPECT_GT(wrapped, oneLine);
  EXPECT_EQ(wrapped, metrics.heightForWidth(text, fits, -1));
  metrics.heightForWidth(text, fits, 0);
  EXPECT_EQ(oneLine, metrics.heightForWidth(text, fits, -1));
}

TEST(TextMetrics, RememberedSizesServeOnlyTheSameTextWithTheSameAttributes) {
  ui::TextMetrics metrics(kBehaviour);
  const int width = metrics.singleLineWidth(str("one two"), 0);
  // The same string object, grown after it was measured.
  NSMutableAttributedString* grown =
      [[[NSMutableAttributedString alloc] initWithAttributedString:str("one two")] autorelease];
  EXPECT_EQ(width, metrics.singleLineWidth(grown, 0));
  [grown appendAttributedString:str(" three")];
  EXPECT_GT(metrics.singleLineWidth(grown, 0), width);
  // The same characters in a larger font.
  NSMutableAttributedString* larger =
      [[[NSMutableAttributedString alloc] initWithAttributedString:str("one two")] autorelease];
  [larger addAttribute:NSFontAttributeName
                 value:[NSFont systemFontOfSize:40]
                 range:NSMakeRange(0, [larger length])];
  EXPECT_GT(metrics.singleLineWidth(larger, 0), width);
  // A container too narrow for one line.
  const int oneLine = metrics.heightForWidth(str("one two"), width + 2, 0);
  EXPECT_GT(metrics.heightForWidth(str("one two"), width / 2, 0), oneLine);
  EXPECT_EQ(width, metrics.singleLineWidth(str("one two"), 0));
}

TEST(TextMetrics, LineHeightsAndStringSizesGrowWithTheFont) {
  ui::TextMetrics metrics(kBehaviour);
  const int normal = metrics.lineHeight(Style());
  EXPECT_GT(normal, 0);
  EXPECT_GT(metrics.lineHeight(Style(0, 240, 400, nullptr)), normal);
  NSFont* font = [NSFont systemFontOfSize:12];
  NSSize small = metrics.sizeOfString(@"sample", font, 0);
  NSSize large = metrics.sizeOfString(@"sample", [NSFont systemFontOfSize:24], 0);
  EXPECT_GT(small.width, 0);
  EXPECT_GT(large.width, small.width);
}

TEST(TextMetrics, DrawTextTopDividesTheFreeSpaceTowardZero) {
  const struct {
    int top, rectHeight, lineHeight, vcentre, expected;
  } cases[] = {
      {10, 20, 14, 0, 10}, {10, 20, 14, 1, 13}, {10, 20, 14, 2, 16},
      {10, 20, 15, 1, 12}, {10, 10, 13, 1, 9},  {10, 10, 13, 2, 7},
  };
  for (const auto& c : cases) {
    rfb::Rect rect(0, c.top, 50, c.top + c.rectHeight);
    EXPECT_EQ(c.expected, ui::drawTextTop(rect, c.lineHeight, c.vcentre))
        << c.rectHeight << " " << c.lineHeight << " " << c.vcentre;
  }
}

TEST(TextMetrics, DrawTextAlignsHorizontallyAndVertically) {
  KtDrawTextView* view =
      [[[KtDrawTextView alloc] initWithFrame:NSMakeRect(0, 0, 200, 80)] autorelease];
  NSWindow* window = kttest::makeWindow(NSMakeRect(0, 0, 200, 80), view);
  struct Case {
    int align, vcentre;
    Ink ink;
  } cases[] = {{0, 0, {}}, {2, 0, {}}, {3, 0, {}}, {1, 1, {}}, {0, 2, {}}};
  for (Case& c : cases) {
    view->align = c.align;
    view->vcentre = c.vcentre;
    kttest::Image image = kttest::captureView(view);
    c.ink = findInk(image);
    ASSERT_GE(c.ink.left, 0) << "nothing drawn for align " << c.align;
    if (c.align == 1 && c.vcentre == 1)
      kttest::writePng(image, kttest::screenshotPath("drawtext-centred"));
  }
  const Ink& left = cases[0].ink;
  EXPECT_LT(left.left, 20);
  EXPECT_GT(cases[1].ink.left, 150);             // right
  EXPECT_EQ(left.left, cases[2].ink.left);       // justified draws as left
  EXPECT_GT(cases[3].ink.left, left.left + 40);  // centred
  EXPECT_LT(cases[3].ink.left, cases[1].ink.left);
  EXPECT_GT(cases[3].ink.top, left.top + 10);          // vertically centred
  EXPECT_GT(cases[4].ink.top, cases[3].ink.top + 10);  // bottom
  kttest::closeWindow(window);
}
