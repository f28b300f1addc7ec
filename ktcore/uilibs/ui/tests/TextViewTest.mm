#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CocoaFixture.h"
#include "testing/gui/GuiCapture.h"
#include "ui/TextView.h"

// Records the keys the superclass of the text view passes on.
@interface KtKeySink : NSView {
@public
  int keys;
}
@end

@implementation KtKeySink
- (void)keyDown:(NSEvent*)event {
  keys++;
}
@end

namespace {

struct Owner : ui::TextView::Callback {
  bool acceptsFirstResponder(ui::TextView*) override { return accepts; }
  bool canBecomeKeyView(ui::TextView*) override { return accepts; }
  bool keyDown(ui::TextView*, NSEvent*) override {
    keys++;
    return takeKeys;
  }
  bool accepts = true;
  bool takeKeys = true;
  int keys = 0;
};

NSEvent* keyEvent(NSWindow* window) {
  return [NSEvent keyEventWithType:NSKeyDown
                          location:NSZeroPoint
                     modifierFlags:0
                         timestamp:0
                      windowNumber:[window windowNumber]
                           context:nil
                        characters:@"k"
       charactersIgnoringModifiers:@"k"
                         isARepeat:NO
                           keyCode:45];
}

class TextViewTest : public ::testing::Test {
protected:
  void SetUp() override { window_ = uitest::makeWindow(300, 100); }
  void TearDown() override {
    [window_ close];
    [window_ release];
  }
  NSWindow* window_;
  Owner owner_;
};

TEST_F(TextViewTest, PlainViewShowsItsTextLikeALabel) {
  ui::TextView plain(&owner_, true, true);
  EXPECT_EQ(0.0f, plain.lineFragmentPadding());
  EXPECT_FALSE([plain.view() drawsBackground]);
  EXPECT_FALSE([plain.view() isEditable]);
  EXPECT_TRUE([plain.view() isSelectable]);
  EXPECT_FALSE([plain.view() isContinuousSpellCheckingEnabled]);
  EXPECT_FALSE(plain.focusRing);
  ui::TextView rich(&owner_, false, false);
  EXPECT_GT(rich.lineFragmentPadding(), 0.0f);
  EXPECT_FALSE([rich.view() isSelectable]);
  // Measuring follows the text.
  [[plain.textStorage() mutableString] setString:@"some words to measure"];
  int oneLine = plain.heightForWidth(1000);
  EXPECT_GT(oneLine, 0);
  EXPECT_GT(plain.heightForWidth(20), oneLine);
  EXPECT_GT(plain.widthForHeight(oneLine), 20);
}

TEST_F(TextViewTest, KeysGoToTheCallbackFirstAndNowhereWithoutOwner) {
  KtKeySink* sink = [[KtKeySink alloc] initWithFrame:NSMakeRect(0, 0, 300, 100)];
  [window_ setContentView:sink];
  ui::TextView* tv = new ui::TextView(&owner_, true, true);
  TextViewOC* view = [tv->view() retain];
  [sink addSubview:view];
  [view keyDown:keyEvent(window_)];
  EXPECT_EQ(1, owner_.keys);
  owner_.accepts = false;
  EXPECT_FALSE([view acceptsFirstResponder]);
  EXPECT_FALSE([view canBecomeKeyView]);
  delete tv;
  [view keyDown:keyEvent(window_)];
  EXPECT_EQ(1, owner_.keys);
  EXPECT_EQ(0, sink->keys);
  [view removeFromSuperview];
  [view release];
  [sink release];
}

}  // namespace

namespace {

// The pixels of view inside rect (view coordinates, flipped) as one string.
std::string pixelsInside(const kttest::Image& image, NSRect rect) {
  std::string out;
  for (int y = int(NSMinY(rect)); y < int(NSMaxY(rect)); y++)
    for (int x = int(NSMinX(rect)); x < int(NSMaxX(rect)); x++)
      out.append(reinterpret_cast<const char*>(image.at(x, y)), 4);
  return out;
}

TEST_F(TextViewTest, FocusRingFramesTheTextWithoutCoveringIt) {
  ui::TextView tv(&owner_, true, true);
  [tv.view() setFrame:NSMakeRect(20, 20, 200, 40)];
  [[tv.textStorage() mutableString] setString:@"Focus ring text"];
  [[window_ contentView] addSubview:tv.view()];
  [window_ makeFirstResponder:tv.view()];
  kttest::Image plain = kttest::captureView(tv.view());
  tv.focusRing = true;
  kttest::Image ringed = kttest::captureView(tv.view());
  kttest::saveWindowPng(window_, kttest::screenshotPath("TextViewFocusRing"));
  ASSERT_FALSE(plain.empty());
  NSRect used = [[tv.view() layoutManager] usedRectForTextContainer:[tv.view() textContainer]];
  EXPECT_NE(plain.rgba, ringed.rgba);
  EXPECT_EQ(pixelsInside(plain, NSInsetRect(used, 2, 2)),
            pixelsInside(ringed, NSInsetRect(used, 2, 2)));
  // Without the focus there is no ring.
  [window_ makeFirstResponder:nil];
  EXPECT_EQ(plain.rgba, kttest::captureView(tv.view()).rgba);
  [tv.view() removeFromSuperview];
}

}  // namespace
