// The scroll box's scroller decisions and preferred sizes on the fake platform
// (scrollers 15 pixels thick, a border of 1).
#include <gtest/gtest.h>

#include <cstring>

#include "FakePlatform.h"
#include "mui/MuScroll.h"

using namespace mui;

namespace {

const int S = fake::FakeScroll::kScroller;

TEST(Scroll, ScrollersAppearOnlyWhereTheChildDoesNotFit) {
  fake::FakeToolkit toolkit;
  struct Case {
    const char* name;
    int style;
    int childW, childH;  // preferred, whatever it is asked
    rfb::Point expected;
    bool horizontal, vertical;
  } cases[] = {
    {"short child", MuScroll::Vertical, 50, 80, rfb::Point(200, 100), false, false},
    {"tall child", MuScroll::Vertical, 50, 300, rfb::Point(200 - S, 300), false, true},
    {"wide child, then too tall", MuScroll::Vertical | MuScroll::Horizontal, 210, 95,
     rfb::Point(210, 95), true, true},
    {"wide child that still fits in height", MuScroll::Vertical | MuScroll::Horizontal, 210, 80,
     rfb::Point(210, 100 - S), true, false},
    {"no scrolling", 0, 500, 500, rfb::Point(200, 100), false, false},
    {"border", MuScroll::Vertical | MuScroll::Border, 50, 80, rfb::Point(198, 98), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
    fake::FakeScroll* box = static_cast<fake::FakeScroll*>(MuScroll::create(dialog.get(), "box", c.style));
    MuElement* child = fake::leaf(box, "child", c.childW, c.childH);
    box->setSize(rfb::Point(200, 100));
    box->layout();
    EXPECT_EQ(c.expected, child->getSize());
    EXPECT_EQ(c.horizontal, box->hasHorizontalScroller());
    EXPECT_EQ(c.vertical, box->hasVerticalScroller());
  }
}

TEST(Scroll, PreferredSizesAddTheDecorationAndStayWithinTheMaximum) {
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 400, 300);
  MuScroll* box = MuScroll::create(dialog.get(), "box", MuScroll::Vertical | MuScroll::Border);
  EXPECT_EQ(2 + S, box->getPreferredWidth(100));
  EXPECT_EQ(2, box->getPreferredHeight(100));
  box->setMaxSize(rfb::Point(10, 1));
  EXPECT_EQ(10, box->getPreferredWidth(100));
  EXPECT_EQ(1, box->getPreferredHeight(100));

  box->setMaxSize(rfb::Point(300, 200));
  fake::leaf(box, "child", 400, 500);
  EXPECT_EQ(300, box->getPreferredWidth(100));
  EXPECT_EQ(200, box->getPreferredHeight(100));
  box->setMaxSize(rfb::Point(1000, 1000));
  EXPECT_EQ(400 + 2 + S, box->getPreferredWidth(100));
  EXPECT_EQ(500 + 2, box->getPreferredHeight(100));
  EXPECT_NE(nullptr, strstr(box->describe().buf, "element Scroll\nstyle 5\n"));
}

}  // namespace
