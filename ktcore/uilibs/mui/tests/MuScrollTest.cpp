// The scroll box: preferred sizes with decoration and maximum, and how it sizes its child
// and picks scrollers.
#include <gtest/gtest.h>

#include <cstring>

#include "testing/mui/FakePlatform.h"
#include "mui/MuScroll.h"

using namespace mui;
using mui::fake::peerOf;

namespace {

const int kScroller = 15;
const int kBorder = 1;

// A box with the scroller and border sizes of a real one.
class DecoratedScroll : public fake::Fake<MuScroll> {
public:
  DecoratedScroll(MuContainer* parent, int style) : fake::Fake<MuScroll>(parent, "scroll", style) {}
  rfb::Point getBorderSize() override { return rfb::Point(kBorder, kBorder); }
  int getHorizontalScrollerHeight() override { return kScroller; }
  int getVerticalScrollerWidth() override { return kScroller; }
};

class Scroll : public ::testing::Test {
protected:
  Scroll() : dialog_(fake::FakeToolkit::dialog("dlg", 400, 300)) {}

  DecoratedScroll* box(int style) {
    DecoratedScroll* s = new DecoratedScroll(dialog_.get(), style);
    dialog_->addChild(s);
    return s;
  }

  fake::FakeToolkit toolkit_;
  std::unique_ptr<MuDialog> dialog_;
};

TEST_F(Scroll, CreateUsesTheHookAndDescribesTheStyle) {
  MuScroll* s = MuScroll::create(dialog_.get(), "s", MuScroll::Vertical | MuScroll::Border);
  EXPECT_EQ(s, dialog_->find("s"));
  EXPECT_STREQ("scroll", s->typeName());
  EXPECT_NE(nullptr, strstr(s->describe().c_str(), "element Scroll\nstyle 5\n"));
  EXPECT_FALSE(s->doAction("scroll", "0"));
}

TEST_F(Scroll, CreateWithoutHookIsAFailedCheck) {
  MuScroll::Factory saved = muScrollFactory;
  muScrollFactory = nullptr;
  EXPECT_DEATH(MuScroll::create(dialog_.get(), "s", 0), "muScrollFactory");
  muScrollFactory = saved;
}

TEST_F(Scroll, DecorationCountsOnlyWhatTheStyleAllows) {
  struct Case {
    int style;
    rfb::Point decoration;
  } cases[] = {
      {0, {0, 0}},
      {MuScroll::Vertical, {kScroller, 0}},
      {MuScroll::Horizontal, {0, kScroller}},
      {MuScroll::Border, {2 * kBorder, 2 * kBorder}},
      {MuScroll::Vertical | MuScroll::Horizontal | MuScroll::Border,
       {2 * kBorder + kScroller, 2 * kBorder + kScroller}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    DecoratedScroll* s = box(c.style);
    EXPECT_EQ(c.decoration, s->getDecorationSize());
    // Without a child the preferred sizes are the decoration alone.
    EXPECT_EQ(c.decoration.x, s->getPreferredWidth(100));
    EXPECT_EQ(c.decoration.y, s->getPreferredHeight(100));
  }
}

TEST_F(Scroll, PreferredSizesAskTheChildWithoutLimitAlongScrollingAxes) {
  DecoratedScroll* s = box(MuScroll::Vertical | MuScroll::Border);
  MuElement* child = fake::leaf(s, "child");
  peerOf(child)->setWrappingText(1000, 20);
  const int dx = 2 * kBorder + kScroller, dy = 2 * kBorder;

  // Vertically it scrolls: the width is asked for unlimited height, whatever the caller's.
  EXPECT_EQ(dx + 1000, s->getPreferredWidth(50));
  EXPECT_EQ(0x3fffffff - dy, peerOf(child)->heightQueries().back());
  // Horizontally it does not: the height is the child's at the width left inside.
  EXPECT_EQ(dy + 20 * 4, s->getPreferredHeight(250 + dx));
  EXPECT_EQ(250, peerOf(child)->widthQueries().back());

  s->setMaxSize(rfb::Point(300, 200));
  EXPECT_EQ(300, s->getPreferredWidth(50));
  EXPECT_EQ(200, s->getPreferredHeight(10 + dx));
}

TEST_F(Scroll, FitChildSizesTheChildAndPicksScrollers) {
  const int V = MuScroll::Vertical, H = MuScroll::Horizontal;
  // The child prefers a fixed size, or wraps a text of textWidth in lines of lineHeight.
  struct Case {
    const char* what;
    int style;
    bool wraps;
    int a, b;  // fixed width and height, or text width and line height
    rfb::Point avail;
    rfb::Point child;
    bool horizontal, vertical;
  } cases[] = {
      {"short child fills the box", V, false, 100, 50, {200, 100}, {200, 100}, false, false},
      {"tall child narrowed by the scroller, full height at that width",
       V,
       true,
       1000,
       20,
       {200, 90},
       {200 - kScroller, 20 * 6},
       false,
       true},
      {"exactly fitting child needs no scroller",
       V,
       true,
       1000,
       20,
       {200, 100},
       {200, 100},
       false,
       false},
      {"too wide gets a horizontal scroller, then a vertical one, keeping its width",
       V | H,
       false,
       210,
       195,
       {200, 200},
       {210, 195},
       true,
       true},
      {"too wide only", V | H, false, 210, 100, {200, 200}, {210, 200 - kScroller}, true, false},
      {"too tall and too wide", V | H, false, 400, 400, {200, 200}, {400, 400}, true, true},
      {"no scrolling: the box's size", 0, false, 400, 400, {200, 200}, {200, 200}, false, false},
      {"horizontal only ignores height", H, false, 100, 400, {200, 200}, {200, 200}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecoratedScroll* s = box(c.style);
    MuElement* child = fake::leaf(s, "child");
    if (c.wraps)
      peerOf(child)->setWrappingText(c.a, c.b);
    else
      peerOf(child)->setPreferredSize(c.a, c.b);
    rfb::Point size;
    bool horizontal = true, vertical = true;
    s->fitChild(c.avail, size, horizontal, vertical);
    EXPECT_EQ(c.child, size);
    EXPECT_EQ(c.horizontal, horizontal);
    EXPECT_EQ(c.vertical, vertical);
  }
}

}  // namespace
