// The light label view against the plain text view it stands in for: the same frames
// for every size it is given, the same pixels, and the same colour and alignment.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CocoaFixture.h"
#include "testing/gui/GuiCapture.h"
#include "ui/AttrString.h"
#include "ui/StaticTextView.h"
#include "ui/TextView.h"
#include "ui/controlText.h"

// Counts the presses that reach it.
@interface KtPressSink : NSView {
@public
  int presses;
}
@end

@implementation KtPressSink
- (void)mouseDown:(NSEvent*)event {
  presses++;
}
- (void)rightMouseDown:(NSEvent*)event {
  presses++;
}
@end

namespace {

const int kSystemSize = 120;  // a style's size of the system font
const float kLineSpacing = 2.0f;
const int kNoAlignment = -1;
const int kNarrowest = 40;  // compared pixel by pixel from this width on

struct Look {
  const char* what;
  const char* text;
  int size;  // relative, kSystemSize the system font
  bool bold;
  float spacing;
  bool truncating;
  int alignment;  // an NSTextAlignment or kNoAlignment
  const char* colour;
};

NSAttributedString* build(const Look& l) {
  ui::AttrString s;
  int size = ui::styleFontPixels(int(ui::cachedSystemFontSize()), l.size);
  if (l.bold) {
    s.setText(l.text, false);
    s.setBold(size);
  } else {
    s.setText(l.text, true, nullptr, size);
  }
  if (l.spacing) s.setLineSpacing(l.spacing);
  if (l.truncating) s.setLineBreakMode(NSLineBreakByTruncatingTail);
  return [[s.get() copy] autorelease];
}

NSColor* colourOf(const Look& l) {
  return l.colour ? [NSColor colorWithCalibratedRed:1 green:0 blue:0 alpha:1]
                  : [NSColor controlTextColor];
}

// Both views told the same, in the order a static tells its view.
void show(const Look& l, ui::TextView& plain, StaticTextViewOC* light) {
  NSAttributedString* text = build(l);
  ui::setControlAttributedText(plain.view(), text);
  [light setText:text];
  if (l.alignment != kNoAlignment) {
    [plain.view() setAlignment:NSTextAlignment(l.alignment)];
    [light setAlignment:NSTextAlignment(l.alignment)];
  }
  [plain.view() setTextColor:colourOf(l)];
  [light setTextColor:colourOf(l)];
  // What both do late in the run loop's pass, once a changed text is laid out.
  [plain.view() sizeToFit];
  [light sizeToFit];
}

class StaticTextView : public ::testing::Test {
protected:
  void SetUp() override { window_ = uitest::makeWindow(700, 300); }
  void TearDown() override {
    [window_ close];
    [window_ release];
  }
  NSWindow* window_;
};

TEST_F(StaticTextView, HasTheFramesAndPixelsOfAPlainTextView) {
  const Look looks[] = {
      {"caption", "Caption", kSystemSize, false, kLineSpacing, false, NSLeftTextAlignment, nullptr},
      {"heading", "A heading", 140, true, 0, false, kNoAlignment, nullptr},
      {"detail", "A detail line", 110, false, kLineSpacing, false, kNoAlignment, nullptr},
      {"lines", "Two\nlines, the second longer", kSystemSize, false, kLineSpacing, false,
       NSLeftTextAlignment, nullptr},
      {"centred, cut", "A long caption cut with an ellipsis\u2026", kSystemSize, false,
       kLineSpacing, true, NSCenterTextAlignment, nullptr},
      {"right", "Right", kSystemSize, true, kLineSpacing, false, NSRightTextAlignment, nullptr},
      {"scripts", "\u5F20\u4E09 root \u00E9t\u00E9 \U0001F600", kSystemSize, false, kLineSpacing,
       false, NSLeftTextAlignment, nullptr},
      {"coloured", "Red words", kSystemSize, false, kLineSpacing, false, NSLeftTextAlignment,
       "red"},
      {"empty", "", kSystemSize, false, kLineSpacing, false, NSLeftTextAlignment, nullptr},
      {"heading emptied", "", 140, true, 0, false, kNoAlignment, nullptr},
  };
  const NSSize sizes[] = {{300, 40}, {120, 17}, {40, 1}, {1, 1}, {0, 0}, {250, 60}};
  const NSPoint kPlainAt = {10, 10}, kLightAt = {10, 150};
  for (bool emptiedFirst : {false, true}) {
    for (const Look& l : looks) {
      SCOPED_TRACE(testing::Message() << l.what << (emptiedFirst ? ", after a text" : ""));
      ui::TextView plain(nullptr, false, true);
      StaticTextViewOC* light = [[StaticTextViewOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)];
      [[window_ contentView] addSubview:plain.view()];
      [[window_ contentView] addSubview:light];
      if (emptiedFirst) {
        Look before = l;
        before.text = "Some earlier words";
        show(before, plain, light);
      }
      show(l, plain, light);
      EXPECT_TRUE(NSEqualSizes([plain.view() frame].size, [light frame].size));
      for (bool withOrigin : {false, true}) {
        for (NSSize size : sizes) {
          SCOPED_TRACE(testing::Message()
                       << size.width << "x" << size.height << (withOrigin ? " with origin" : ""));
          if (withOrigin) {
            [plain.view() setFrame:NSMakeRect(kPlainAt.x, kPlainAt.y, size.width, size.height)];
            [light setFrame:NSMakeRect(kLightAt.x, kLightAt.y, size.width, size.height)];
          } else {
            [plain.view() setFrameSize:size];
            [light setFrameSize:size];
          }
          NSSize want = [plain.view() frame].size, got = [light frame].size;
          EXPECT_EQ(want.width, got.width);
          EXPECT_EQ(want.height, got.height);
          // Boxes narrower than a character are left out: no label is shown so, and
          // there a text view lays each line out only as it draws it.
          if (!withOrigin || size.width < kNarrowest) continue;
          kttest::Image drawn = kttest::captureView(plain.view());
          ASSERT_FALSE(drawn.empty());
          EXPECT_TRUE(drawn.rgba == kttest::captureView(light).rgba) << "the same pixels";
        }
      }
      EXPECT_TRUE([[plain.view() textColor] isEqual:[light textColor]]);
      [plain.view() removeFromSuperview];
      [light removeFromSuperview];
      [light release];
    }
  }
}

// A label takes presses and does nothing with them, as a text view that cannot be
// selected does: they reach neither the view below nor the keyboard focus.
TEST_F(StaticTextView, TakesPressesAndDoesNothing) {
  KtPressSink* sink = [[KtPressSink alloc] initWithFrame:NSMakeRect(0, 0, 700, 300)];
  [window_ setContentView:sink];
  ui::TextView plain(nullptr, false, true);
  StaticTextViewOC* light = [[StaticTextViewOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)];
  NSView* views[] = {plain.view(), light};
  for (NSView* view : views) {
    SCOPED_TRACE([[view className] UTF8String]);
    [sink addSubview:view];
    [view setFrame:NSMakeRect(20, 20, 200, 30)];
    NSResponder* focused = [window_ firstResponder];
    for (NSEventType type : {NSLeftMouseDown, NSRightMouseDown})
      uitest::sendMouse(type, view, NSMakePoint(10, 10));
    EXPECT_EQ(0, sink->presses);
    EXPECT_EQ(focused, [window_ firstResponder]);
    EXPECT_FALSE([view acceptsFirstResponder]);
    [view removeFromSuperview];
  }
  [light release];
  [sink release];
}

}  // namespace
