// The Cocoa scroll box on a real display: scrollers follow the child's size, the child is
// the document view and scrolls.
#import <AppKit/AppKit.h>

#include "WidgetFixture.h"
#include "mui/MuScroll.h"
#include "mui/MuSpacer.h"
#include "mui/mac/MuCommonMac.h"
#include "mui/mac/MuScrollMac.h"

using namespace mui;

namespace {

class ScrollMac : public muitest::Widgets {
protected:
  ScrollMac() { muScrollFactory = &MuScrollMac::factory; }

  // A box stretched over the window with a child layout of that preferred size.
  MuScrollMac* box(int style, int childWidth, int childHeight, MuLayout** child) {
    MuScroll* s = MuScroll::create(main_, "scroll", style);
    main_->setChildLayout(s, MuLayout::Stretch, 1);
    *child = MuLayout::create(s, "content", MuLayout::Vertical);
    MuSpacer::create(*child, childWidth, childHeight);
    return static_cast<MuScrollMac*>(s);
  }
};

TEST_F(ScrollMac, TallChildGetsAVerticalScrollerAndScrolls) {
  MuLayout* child;
  MuScrollMac* s = box(MuScroll::Vertical | MuScroll::Border, 50, 1000, &child);
  show();
  NSScrollView* view = s->scrollView();
  EXPECT_EQ(MuCommonMac::viewOf(child, true), [view documentView]);
  EXPECT_TRUE([view hasVerticalScroller]);
  EXPECT_FALSE([view hasHorizontalScroller]);

  rfb::Point border = s->getBorderSize();
  int scroller = s->getVerticalScrollerWidth();
  EXPECT_GT(border.x, 0);
  EXPECT_GT(scroller, 0);
  EXPECT_EQ(rfb::Point(s->getSize().x - 2 * border.x - scroller, 1000), child->getSize());
  screenshot("scroll-tall");

  s->scrollTo(rfb::Point(0, 300));
  EXPECT_EQ(rfb::Point(0, 300), s->getScrollPosition());
  // The child reports where it stands in the box: scrolled up by 300.
  EXPECT_EQ(-300 + border.y, child->getPosition().y);
}

// Where the child's view really is in the scroll view, top-left origin.
rfb::Point shownAt(NSScrollView* scroll, NSView* view) {
  NSRect r = [scroll convertRect:[view bounds] fromView:view];
  double top = [scroll isFlipped] ? NSMinY(r) : [scroll bounds].size.height - NSMaxY(r);
  return rfb::Point(int(NSMinX(r)), int(top));
}

TEST_F(ScrollMac, TheChildReportsWhereItIsDrawnInsideBorderAndBesideTheScroller) {
  struct Case {
    const char* name;
    int style;
    int width, height;
  } cases[] = {
      {"border and vertical scroller", MuScroll::Vertical | MuScroll::Border, 50, 1000},
      {"vertical scroller only", MuScroll::Vertical, 50, 1000},
      {"border, no scroller", MuScroll::Vertical | MuScroll::Border, 50, 40},
      {"both scrollers", MuScroll::Vertical | MuScroll::Horizontal, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main_->clear();
    MuLayout* child;
    MuScrollMac* s = box(c.style, c.width, c.height, &child);
    show();
    NSView* view = MuCommonMac::viewOf(child, true);
    rfb::Point shown = shownAt(s->scrollView(), view);
    EXPECT_EQ(shown, child->getPosition());
    if (c.style & MuScroll::Border) {
      EXPECT_GT(shown.x, 0);
    }
    if (c.height > 100) {
      s->scrollTo(rfb::Point(0, 300));
      EXPECT_EQ(shownAt(s->scrollView(), view), child->getPosition()) << "scrolled";
    }
  }
}

TEST_F(ScrollMac, ShortChildGetsTheWholeBoxWithoutScrollers) {
  MuLayout* child;
  MuScrollMac* s = box(MuScroll::Vertical | MuScroll::Horizontal, 50, 40, &child);
  show();
  EXPECT_FALSE([s->scrollView() hasVerticalScroller]);
  EXPECT_FALSE([s->scrollView() hasHorizontalScroller]);
  EXPECT_EQ(rfb::Point(), s->getBorderSize()) << "no border without the style";
  EXPECT_EQ(s->getSize(), child->getSize());
  EXPECT_EQ(rfb::Point(), s->getScrollPosition());
}

TEST_F(ScrollMac, WideChildGetsAHorizontalScrollerAndLaysOutWhenTheBoxResizes) {
  MuLayout* child;
  MuScrollMac* s = box(MuScroll::Vertical | MuScroll::Horizontal, 1000, 40, &child);
  show();
  EXPECT_TRUE([s->scrollView() hasHorizontalScroller]);
  EXPECT_FALSE([s->scrollView() hasVerticalScroller]);
  EXPECT_EQ(rfb::Point(1000, s->getSize().y - s->getHorizontalScrollerHeight()), child->getSize());

  // A frame change from outside the toolkit lays the box out again.
  [s->scrollView() setFrameSize:NSMakeSize(1200, 100)];
  EXPECT_FALSE([s->scrollView() hasHorizontalScroller]);
  EXPECT_EQ(rfb::Point(1200, 100), child->getSize());
}

TEST_F(ScrollMac, RemovingTheChildClearsTheDocumentView) {
  MuLayout* child;
  MuScrollMac* s = box(MuScroll::Vertical, 50, 1000, &child);
  show();
  s->remove(child);
  EXPECT_EQ(nil, [s->scrollView() documentView]);
  EXPECT_EQ(0, s->getChildCount());
  show();  // a layout without a child does nothing
}

}  // namespace
