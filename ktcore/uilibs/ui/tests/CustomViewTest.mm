#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CocoaFixture.h"
#include "FakeClockTest.h"
#include "ui/CustomView.h"

// The superclass's handling of an event shows as the event reaching the parent.
@interface KtRecordingView : NSView {
@public
  std::vector<std::string>* seen;
}
@end

@implementation KtRecordingView
#define KT_RECORD(selector)       \
  -(void)selector : (NSEvent*)e { \
    seen->push_back(#selector);   \
  }
KT_RECORD(mouseDown)
KT_RECORD(mouseDragged)
KT_RECORD(mouseMoved)
KT_RECORD(mouseUp)
KT_RECORD(mouseEntered)
KT_RECORD(mouseExited)
KT_RECORD(rightMouseDown)
KT_RECORD(rightMouseUp)
KT_RECORD(keyDown)
KT_RECORD(keyUp)
#undef KT_RECORD
@end

namespace {

using ktutil::MouseEvent;
using rfb::Point;

struct Owner : ui::CustomView::Callback, ktutil::MouseCallback {
  bool isFlipped(ui::CustomView*) override { return flipped; }
  void draw(ui::CustomView*, const rfb::Rect& dirty) override { draws.push_back(dirty); }
  bool keyDown(ui::CustomView*, NSEvent*) override { return takeKeys; }
  bool mouseEvent(const MouseEvent& e) override {
    events.push_back(e.type);
    points.push_back(Point(e.x, e.y));
    return e.type == MouseEvent::ContextMenu ? takeMenu : answer;
  }
  bool flipped = false;
  bool takeKeys = false;
  bool takeMenu = false;
  bool answer = true;
  std::vector<rfb::Rect> draws;
  std::vector<int> events;
  std::vector<Point> points;
};

class CustomViewTest : public FakeClockTest {
protected:
  void SetUp() override {
    FakeClockTest::SetUp();
    window_ = uitest::makeWindow(200, 200);
    parent_ = [[KtRecordingView alloc] initWithFrame:NSMakeRect(0, 0, 200, 200)];
    parent_->seen = &seen_;
    [window_ setContentView:parent_];
    view_ = new ui::CustomView(&owner_, &owner_, nullptr, nullptr);
    [view_->view() setFrame:NSMakeRect(0, 0, 100, 100)];
    [parent_ addSubview:view_->view()];
  }
  void TearDown() override {
    [view_->view() removeFromSuperview];
    delete view_;
    [window_ close];
    [window_ release];
    [parent_ release];
    FakeClockTest::TearDown();
  }
  NSEvent* event(NSEventType type, NSPoint at = NSMakePoint(10, 10), int clicks = 1) {
    if (type == NSMouseEntered || type == NSMouseExited)
      return [NSEvent enterExitEventWithType:type
                                    location:at
                               modifierFlags:0
                                   timestamp:0
                                windowNumber:[window_ windowNumber]
                                     context:nil
                                 eventNumber:0
                              trackingNumber:0
                                    userData:nullptr];
    return uitest::mouseEvent(type, window_, at, clicks);
  }
  NSEvent* key(NSEventType type) {
    return [NSEvent keyEventWithType:type
                            location:NSZeroPoint
                       modifierFlags:0
                           timestamp:0
                        windowNumber:[window_ windowNumber]
                             context:nil
                          characters:@"a"
         charactersIgnoringModifiers:@"a"
                           isARepeat:NO
                             keyCode:38];
  }

  NSWindow* window_;
  KtRecordingView* parent_;
  ui::CustomView* view_;
  Owner owner_;
  std::vector<std::string> seen_;
};

TEST_F(CustomViewTest, ForwardingRuleFollowsTheCallbacksAnswer) {
  struct Case {
    const char* name;
    bool pressFirst;
    SEL selector;
    NSEventType type;
    bool answer;
    bool reachesSuper;
  } cases[] = {
      {"press taken", false, @selector(mouseDown:), NSLeftMouseDown, true, true},
      {"press refused", false, @selector(mouseDown:), NSLeftMouseDown, false, false},
      {"release taken", true, @selector(mouseUp:), NSLeftMouseUp, true, true},
      {"release without press", false, @selector(mouseUp:), NSLeftMouseUp, true, false},
      {"move taken", false, @selector(mouseMoved:), NSMouseMoved, true, true},
      {"move refused", false, @selector(mouseMoved:), NSMouseMoved, false, false},
      {"drag taken", true, @selector(mouseDragged:), NSLeftMouseDragged, true, true},
      {"entered", false, @selector(mouseEntered:), NSMouseEntered, true, true},
      {"exit taken", false, @selector(mouseExited:), NSMouseExited, true, false},
      {"exit refused", false, @selector(mouseExited:), NSMouseExited, false, true},
      {"right press", false, @selector(rightMouseDown:), NSRightMouseDown, true, true},
      {"right release", false, @selector(rightMouseUp:), NSRightMouseUp, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pressFirst) [view_->view() mouseDown:event(NSLeftMouseDown)];
    seen_.clear();
    owner_.answer = c.answer;
    [view_->view() performSelector:c.selector withObject:event(c.type)];
    EXPECT_EQ(c.reachesSuper, !seen_.empty());
    view_->mouseHandler().stopClickTimer();
  }
}

TEST_F(CustomViewTest, PositionsAreTruncatedTowardZero) {
  [view_->view() mouseMoved:event(NSMouseMoved, NSMakePoint(10.7, -0.5))];
  ASSERT_EQ(1u, owner_.points.size());
  EXPECT_EQ(Point(10, 0), owner_.points[0]);
  // A flipped view counts y from its top.
  owner_.flipped = true;
  [view_->view() mouseMoved:event(NSMouseMoved, NSMakePoint(10, 90))];
  EXPECT_EQ(Point(10, 10), owner_.points.back());
}

TEST_F(CustomViewTest, SingleClickTimerUsesTheBackEndsWindowWhenAppKitAnswersZero) {
  NSView* v = view_->view();
  [v mouseDown:event(NSLeftMouseDown)];
  [v mouseUp:event(NSLeftMouseUp)];
  double interval = [NSEvent doubleClickInterval];
  int expectMs = int((interval > 0 ? interval : 0.3) * 1000) + 100;
  advance(expectMs - 1);
  EXPECT_EQ((std::vector<int>{MouseEvent::Press, MouseEvent::Release}), owner_.events);
  advance(1);
  EXPECT_EQ(MouseEvent::ClickTimer, owner_.events.back());
}

TEST_F(CustomViewTest, DrawGetsWholePixelsAndSkipsEmptyRectangles) {
  [view_->view() drawRect:NSMakeRect(1.5, 2.7, 10.9, 5.2)];
  [view_->view() drawRect:NSMakeRect(3, 3, 0.5, 10)];
  ASSERT_EQ(1u, owner_.draws.size());
  EXPECT_EQ(rfb::Rect(1, 2, 11, 7), owner_.draws[0]);
}

TEST_F(CustomViewTest, KeysAndContextMenu) {
  NSView* v = view_->view();
  owner_.takeKeys = true;
  [v keyDown:key(NSKeyDown)];
  [v keyUp:key(NSKeyUp)];
  EXPECT_EQ((std::vector<std::string>{"keyUp"}), seen_);
  NSMenu* menu = [[NSMenu alloc] initWithTitle:@"m"];
  [v setMenu:menu];
  owner_.takeMenu = false;
  EXPECT_EQ(menu, [v menuForEvent:event(NSRightMouseDown)]);
  owner_.takeMenu = true;
  EXPECT_EQ(nil, [v menuForEvent:event(NSRightMouseDown)]);
  EXPECT_EQ(MouseEvent::ContextMenu, owner_.events.back());
  [v setMenu:nil];
  [menu release];
}

TEST_F(CustomViewTest, ViewWithoutOwnerPassesEverythingOn) {
  CustomViewOC* v = [view_->view() retain];
  [v removeFromSuperview];
  delete view_;
  view_ = new ui::CustomView(&owner_, &owner_, nullptr, nullptr);
  [parent_ addSubview:v];
  const SEL mouse[] = {
    @selector(mouseDown:),
    @selector(mouseUp:),
    @selector(mouseMoved:),
    @selector(mouseExited:)
  };
  const NSEventType types[] = {NSLeftMouseDown, NSLeftMouseUp, NSMouseMoved, NSMouseExited};
  for (int i = 0; i < 4; i++) [v performSelector:mouse[i] withObject:event(types[i])];
  [v keyDown:key(NSKeyDown)];
  EXPECT_EQ(5u, seen_.size());
  EXPECT_FALSE([v acceptsFirstResponder]);
  EXPECT_FALSE([v isFlipped]);
  [v drawRect:NSMakeRect(0, 0, 10, 10)];
  EXPECT_TRUE(owner_.events.empty());
  EXPECT_TRUE(owner_.draws.empty());
  [v removeFromSuperview];
  [v release];
}

}  // namespace
