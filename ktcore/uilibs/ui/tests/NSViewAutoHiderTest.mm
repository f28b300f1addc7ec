#include <gtest/gtest.h>

#include "CocoaFixture.h"
#include "FakeClockTest.h"
#include "testing/gui/GuiCapture.h"
#include "ui/NSViewAutoHider.h"

@interface KtFlippedView : NSView
@end

@implementation KtFlippedView
- (BOOL)isFlipped {
  return YES;
}
@end

namespace {

using rfb::Point;
using ui::AutoHider;

class NSViewAutoHiderTest : public FakeClockTest {
protected:
  void SetUp() override {
    FakeClockTest::SetUp();
    window_ = uitest::makeWindow(300, 200);
    [window_ setAcceptsMouseMovedEvents:YES];
    panel_ = [[NSView alloc] initWithFrame:NSMakeRect(0, 0, 100, 40)];
  }
  void TearDown() override {
    uitest::movePointerAway();
    [window_ close];
    [window_ release];
    [panel_ release];
    FakeClockTest::TearDown();
  }
  Point origin() {
    NSPoint o = [panel_ frame].origin;
    return Point(int(o.x), int(o.y));
  }

  NSWindow* window_;
  NSView* panel_;
};

TEST_F(NSViewAutoHiderTest, PlacesThePanelInBottomUpAndFlippedContainers) {
  KtFlippedView* flipped = [[KtFlippedView alloc] initWithFrame:NSMakeRect(0, 0, 300, 200)];
  struct Case {
    const char* name;
    NSView* container;
    int orientation;
    Point shown, hidden;
  } cases[] = {
      {"bottom of a bottom-up container",
       [window_ contentView],
       AutoHider::Bottom,
       { 100, 0 },
       {100, -30}},
      {"top of a bottom-up container",
       [window_ contentView],
       AutoHider::Top,
       { 100, 160 },
       {100, 190}},
      {"bottom of a flipped container", flipped, AutoHider::Bottom, {100, 160}, {100, 190}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::NSViewAutoHider hider(panel_, c.orientation, 10, nullptr);
    EXPECT_EQ(Point(100, 40), hider.size());
    EXPECT_EQ(Point(), hider.containerSize());
    hider.setContainer(c.container);
    EXPECT_TRUE(hider.isAttached());
    EXPECT_EQ(c.shown, origin());
    hider.start(false, 0);
    EXPECT_EQ(c.hidden, origin());
    // A resized panel is placed again on request.
    [panel_ setFrameSize:NSMakeSize(60, 40)];
    hider.reapply();
    EXPECT_EQ(120, origin().x);
    [panel_ setFrameSize:NSMakeSize(100, 40)];
  }
  [flipped release];
}

TEST_F(NSViewAutoHiderTest, MouseOverThePanelShowsItAndTheRestOfTheContainerHidesIt) {
  ui::NSViewAutoHider hider(panel_, AutoHider::Bottom, 10, nullptr);
  NSView* container = [window_ contentView];
  hider.setContainer(container);
  hider.start(false, 0);
  uitest::movePointerAway();
  // Onto the visible strip of the hidden panel: it slides in.
  uitest::movePointer(panel_, NSMakePoint(50, 35));
  EXPECT_TRUE(hider.target());
  EXPECT_TRUE(hider.isAnimating());
  advance(AutoHider::kDefaultDurationMs);
  EXPECT_EQ(Point(100, 0), origin());
  // Into the rest of the container: it slides out again.
  uitest::movePointer(container, NSMakePoint(150, 150));
  EXPECT_FALSE(hider.target());
  advance(AutoHider::kDefaultDurationMs);
  EXPECT_EQ(Point(100, -30), origin());
  // Back onto the panel, then out of the container from there: still shown.
  uitest::movePointer(panel_, NSMakePoint(50, 35));
  advance(AutoHider::kDefaultDurationMs);
  uitest::movePointerAway();
  EXPECT_TRUE(hider.target());
  EXPECT_FALSE(hider.isAnimating());
}

TEST_F(NSViewAutoHiderTest, CrossingTowardsTheCurrentTargetStartsNothing) {
  ui::NSViewAutoHider hider(panel_, AutoHider::Bottom, 10, nullptr);
  hider.setContainer([window_ contentView]);
  uitest::movePointer(panel_, NSMakePoint(50, 20));
  EXPECT_TRUE(hider.target());
  EXPECT_FALSE(hider.isAnimating());
  // Without a container crossings are ignored.
  ui::NSViewAutoHider loose(panel_, AutoHider::Bottom, 10, nullptr);
  loose.start(false, 0);
  loose.mouseCrossed();
  EXPECT_FALSE(loose.target());
}

TEST_F(NSViewAutoHiderTest, DestructionLeavesNoSuperviewAndNoTrackingRectangles) {
  NSView* container = [window_ contentView];
  {
    ui::NSViewAutoHider hider(panel_, AutoHider::Top, 0, nullptr);
    hider.setContainer(container);
    hider.updateTrackingAreas();
  }
  EXPECT_EQ(nil, [panel_ superview]);
  // Tags count up from the highest present: 1 means none is left.
  NSTrackingRectTag probe = [panel_ addTrackingRect:[panel_ bounds]
                                              owner:nil
                                           userData:nullptr
                                       assumeInside:NO];
  EXPECT_EQ(1, int(probe));
  [panel_ removeTrackingRect:probe];
  probe = [container addTrackingRect:[container bounds] owner:nil userData:nullptr assumeInside:NO];
  EXPECT_EQ(1, int(probe));
  [container removeTrackingRect:probe];
}

}  // namespace
