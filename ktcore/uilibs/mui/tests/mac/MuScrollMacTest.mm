// The Cocoa scroll box with a tall child: a vertical scroller of the width GNUstep gives
// it, the child narrowed by it, and scrolling.
#include "WidgetFixture.h"

#include "mui/MuScroll.h"
#include "mui/MuStatic.h"
#include "mui/mac/MuScrollMac.h"

using namespace mui;

namespace {

class ScrollMac : public muitest::Widgets {};

TEST_F(ScrollMac, ATallChildScrollsVertically) {
  MuScrollMac* box = static_cast<MuScrollMac*>(MuScroll::create(main_, "box", MuScroll::Vertical | MuScroll::Border));
  main_->setChildLayout(box, MuLayout::Fixed, 120);
  MuLayout* column = MuLayout::create(box, "column", MuLayout::Vertical);
  for (int i = 0; i < 20; i++) MuStatic::create(column, nullptr, "A line of the tall child", MuStatic::Text);
  show(0.2);
  int scroller = box->getVerticalScrollerWidth();
  EXPECT_GT(scroller, 5);
  EXPECT_TRUE([box->scrollView() hasVerticalScroller]);
  EXPECT_FALSE([box->scrollView() hasHorizontalScroller]);
  rfb::Point border = box->getBorderSize();
  EXPECT_EQ(width_ - 2 * border.x - scroller, column->getSize().x);
  EXPECT_GT(column->getSize().y, 120);
  box->scrollTo(rfb::Point(0, 50));
  EXPECT_EQ(50, box->getScrollPosition().y);
  show(0.1);
  screenshot("mui_scroll");
}

}  // namespace
