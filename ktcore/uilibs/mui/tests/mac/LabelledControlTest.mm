// The labelled control on a real display: how label and control share the width.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <cmath>

#include "testing/mui/FakePlatform.h"
#include "mui/Mui.h"
#include "mui/mac/LabelledControl.h"
#include "testing/gui/GuiCapture.h"
#include "ui/FlippedViews.h"
#include "ui/StaticTextView.h"

using namespace mui;

namespace {

rfb::Rect rectOf(NSRect r) {
  return rfb::Rect(int(r.origin.x), int(r.origin.y), int(r.origin.x + r.size.width),
                   int(r.origin.y + r.size.height));
}

// A labelled control over a text field, as the edit and choice widgets build it.
struct Labelled {
  Labelled(const char* label, int labelWidth, int controlWidth, int width)
      : field([[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]), control(label, field) {
    [field setStringValue:@"value"];
    control.setWidths(labelWidth, controlWidth);
    [control.view() setFrameSize:NSMakeSize(width, 24)];
  }
  ~Labelled() { [field release]; }
  rfb::Rect labelFrame() { return rectOf([control.label() frame]); }
  rfb::Rect fieldFrame() { return rectOf([field frame]); }

  NSTextField* field;
  LabelledControl control;
};

TEST(LabelledControl, SharesTheWidthAsAsked) {
  fake::FakeToolkit toolkit;
  int gap = metrics[Mui::LabelGap];
  {
    Labelled automatic("Name:", 0, -1, 300);
    int column = int(std::ceil(automatic.control.labelWidth() + gap));
    EXPECT_NEAR(column, automatic.fieldFrame().tl.x, 1);
    EXPECT_EQ(300, automatic.fieldFrame().br.x);
    EXPECT_GE(automatic.labelFrame().width() + gap, automatic.control.labelWidth());
  }
  {
    // The same fixed label width lines the controls up whatever the labels say.
    Labelled shortLabel("A:", 120, -1, 300), longLabel("A longer label:", 120, -1, 300);
    EXPECT_EQ(120, shortLabel.fieldFrame().tl.x);
    EXPECT_EQ(120, longLabel.fieldFrame().tl.x);
  }
  {
    // Too narrow for both: the label is squeezed and wraps onto more lines.
    Labelled wide("A label much wider than the space it gets", 0, 0, 300);
    int oneLine = wide.control.preferredHeight(2000);
    int control = wide.fieldFrame().width();
    rfb::Rect labelRect, controlRect;
    wide.control.layout(rfb::Point(control + 60, 24), labelRect, controlRect);
    EXPECT_EQ(60 - gap, labelRect.width());
    EXPECT_GT(labelRect.height(), oneLine);
  }
  Labelled none(nullptr, 0, -1, 200);
  EXPECT_EQ(rfb::Rect(0, 0, 200, 24), none.fieldFrame());
  EXPECT_EQ(0, none.control.preferredHeight(200));
  EXPECT_DEATH(none.control.setControl(none.field), "Assertion '!control' failed");
}

TEST(LabelledControl, LooksLinedUp) {
  fake::FakeToolkit toolkit;
  NSWindow* window = [[NSWindow alloc] initWithContentRect:NSMakeRect(100, 100, 320, 130)
                                                 styleMask:NSBorderlessWindowMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setReleasedWhenClosed:NO];
  NSView* content = [[[NSViewFlipped alloc] initWithFrame:NSMakeRect(0, 0, 320, 130)] autorelease];
  [window setContentView:content];
  Labelled a("Name:", 110, -1, 300), b("A longer label:", 110, -1, 300),
      squeezed("A label much wider than the space it gets", 0, 0, 300);
  [squeezed.control.view() setFrameSize:NSMakeSize(150, 60)];
  NSView* views[] = {a.control.view(), b.control.view(), squeezed.control.view()};
  int y = 4;
  for (NSView* v : views) {
    [content addSubview:v];
    [v setFrameOrigin:NSMakePoint(10, y)];
    y += int([v frame].size.height) + 4;
  }
  [window orderFront:nil];
  EXPECT_TRUE(kttest::waitUntilShown(window));
  EXPECT_TRUE(kttest::saveWindowPng(window, kttest::screenshotPath("mui_labelled")));
  EXPECT_EQ(a.fieldFrame().tl.x, b.fieldFrame().tl.x);
  for (NSView* v : views) [v removeFromSuperview];
  [window close];
  [window release];
}

}  // namespace
