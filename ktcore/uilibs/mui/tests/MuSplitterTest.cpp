// Splitter: pane layout and squeezing, preferred sizes, sash hit tests and drags, also
// with hidden panes.
#include <gtest/gtest.h>

#include "testing/mui/FakePlatform.h"
#include "testing/mui/FakePanesAndRanges.h"
#include "mui/MuSplitter.h"

using namespace mui;

namespace {

// Exercises a splitter without a display: panes are leaves with known preferred sizes, and mouse
// events are fed straight into mouseEvent(). The fixture builds a splitter in a dialog, sizes it
// and attaches an event log, and the tests then read back pane positions, sizes and events. A drag
// is a press on a sash, moves, and a release, in that order; the fake splitter counts its
// beginnings and ends and records hovers. Expected numbers follow from the pane widths plus the
// sash width of the style, 5 for style 0 and 3 for styles 1 and 2.
typedef ktutil::MouseEvent Ev;

class Splitter : public ::testing::Test {
protected:
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 800, 600);
  fake::EventLog log;

  // A side-by-side splitter of the given panes' preferred widths, sized (width, 100).
  fake::FakeSplitter* splitter(std::vector<int> widths, int width, int style = 0, int keep = 0) {
    MuSplitter* s = MuSplitter::create(dialog.get(), "split", MuSplitter::SideBySide, style, keep);
    for (int w : widths) fake::leaf(s, nullptr, w, 30);
    s->setSize(rfb::Point(width, 100));
    s->addObserver(&log, true);
    // The cast holds only while the toolkit's hook makes create() return a FakeSplitter.
    return static_cast<fake::FakeSplitter*>(s);
  }

  static int x(MuSplitter* s, int i) { return s->getChild(i)->getPosition().x; }
  static int w(MuSplitter* s, int i) { return s->getChild(i)->getSize().x; }
  // The fixed y of 10 lies inside the 100 high splitter, so px alone decides whether a sash is
  // hit.
  bool mouse(MuSplitter* s, int type, int px) { return s->mouseEvent(Ev(type, px, 10, nullptr)); }
};

TEST_F(Splitter, LaysPanesOutWithSashesAndTheLastTakesTheRest) {
  // With style 0 the panes start at 0, 55 and 120, and the last one is 400 - 120 = 280 wide
  // instead of its preferred 70.
  struct Case {
    int style;
    int sash;
  } cases[] = {{0, 5}, {1, 3}, {2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    MuSplitter* s = splitter({50, 60, 70}, 400, c.style);
    EXPECT_EQ(c.sash, s->getSashWidth());
    EXPECT_EQ(180 + 2 * c.sash, s->getPreferredWidth(100));
    EXPECT_EQ(30 + 2 * c.sash, s->getPreferredHeight(400));
    EXPECT_EQ(0, x(s, 0));
    EXPECT_EQ(50, w(s, 0));
    EXPECT_EQ(50 + c.sash, x(s, 1));
    EXPECT_EQ(110 + 2 * c.sash, x(s, 2));
    EXPECT_EQ(400 - (110 + 2 * c.sash), w(s, 2));
    EXPECT_EQ(100, s->getChild(1)->getSize().y);
    dialog->removeChild(s);
  }
}

TEST_F(Splitter, PaneThatWouldCrowdTheFollowingOnesIsShrunkUnlessSizesAreKept) {
  struct Case {
    int keep;
    int width0;
  } cases[] = {
      // 400 - (60 + 70 minimum after it + two sashes) = 260, not below its minimum.
      {0, 260},
      {1, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    MuSplitter* s = splitter({50, 60, 70}, 400, 0, c.keep);
    s->setPaneSize(300, 0);
    EXPECT_EQ(c.width0, w(s, 0));
    EXPECT_EQ(400, x(s, 2) + w(s, 2));
    dialog->removeChild(s);
  }
  MuSplitter* s = splitter({50, 60, 70}, 400);
  s->setPaneSize(1000, 0);
  // The first pane again gives way to the minimums after it: 250 - (60 + 70 + 10) = 110.
  s->setSize(rfb::Point(250, 100));
  EXPECT_EQ(110, w(s, 0));
  // Too narrow for every minimum: nothing is squeezed, the last pane takes what is left.
  s->setSize(rfb::Point(150, 100));
  // The minimums and sashes need 190. Panes 0 and 1 with both sashes take 110 + 60 + 10 = 180 of
  // the 150, so the last width would be -30 and is held at 0.
  EXPECT_EQ(110, w(s, 0));
  EXPECT_EQ(0, w(s, 2)) << "nothing left for the last pane, but no negative width";
}

TEST_F(Splitter, PreferredSizeCountsKeptSizesOrMinimums) {
  // Both panes 0 are set to 200, but only the splitter with keep 1 counts that in its preferred
  // width: 263 against 113.
  MuSplitter* loose = splitter({50, 60}, 400, 1, 0);
  loose->setPaneSize(200, 0);
  EXPECT_EQ(50 + 60 + 3, loose->getPreferredWidth(-1));
  MuSplitter* kept = splitter({50, 60}, 400, 1, 1);
  kept->setPaneSize(200, 0);
  EXPECT_EQ(200 + 60 + 3, kept->getPreferredWidth(-1));
}

TEST_F(Splitter, DragResizesThePaneBeforeTheSashNotBelowItsMinimum) {
  fake::FakeSplitter* s = splitter({50, 60, 70}, 400);
  log.clear();
  EXPECT_FALSE(mouse(s, Ev::Press, 20)) << "off every sash";
  EXPECT_FALSE(s->isDragging());
  // The first sash covers 50..55 and is gripped 2 past its start, so a move to 82 makes the pane
  // 80 wide.
  EXPECT_TRUE(mouse(s, Ev::Press, 52));
  EXPECT_EQ(1, s->begins());
  EXPECT_TRUE(mouse(s, Ev::Move, 82));
  EXPECT_EQ(80, w(s, 0));
  EXPECT_EQ(85, x(s, 1));
  EXPECT_EQ(1, log.count(MuObserver::ValueChanged));
  EXPECT_FALSE(mouse(s, Ev::Move, 82)) << "same size: nothing to do";
  EXPECT_EQ(1, log.count(MuObserver::ValueChanged));
  // The pointer asks for a width of -2, and the pane stops at its minimum of 50. The move still
  // counts as handled because the width changes from 80.
  EXPECT_TRUE(mouse(s, Ev::Move, 0));
  EXPECT_EQ(50, w(s, 0));
  EXPECT_TRUE(mouse(s, Ev::Release, 0));
  EXPECT_EQ(1, s->ends());
  EXPECT_FALSE(s->isDragging());
  EXPECT_EQ(-1, s->getSashIndex());
}

TEST_F(Splitter, MovesWithoutDragHoverOnlyOverASash) {
  fake::FakeSplitter* s = splitter({50, 60}, 400);
  EXPECT_FALSE(mouse(s, Ev::Move, 20));
  EXPECT_TRUE(mouse(s, Ev::Move, 53));
  ASSERT_EQ(1u, s->hovers().size());
  EXPECT_EQ(53, s->hovers()[0].x);
}

TEST_F(Splitter, HiddenMiddlePaneLeavesOneSashThatMovesTheRightPanes) {
  fake::FakeSplitter* s = splitter({50, 60, 70}, 400);
  // Widen the middle pane while shown, so that its stale place differs from where the
  // right pane goes once it is hidden.
  s->setPaneSize(100, 1);
  s->setPaneShown(false, 1);
  EXPECT_EQ(55, x(s, 2));
  EXPECT_EQ(0, s->getSashWidthAt(1));
  // The right pane is listed with its own size of 70, not with the 345 it fills as the last pane.
  EXPECT_EQ((std::vector<int>{50, 0, 70}), s->getPaneSizes());

  // Moving by 100 widens the left pane from 50 to 150. The right pane follows to 155 and keeps the
  // remaining 245.
  ASSERT_TRUE(mouse(s, Ev::Press, 52));
  ASSERT_TRUE(mouse(s, Ev::Move, 152));
  ASSERT_TRUE(mouse(s, Ev::Release, 152));
  EXPECT_EQ(150, w(s, 0));
  EXPECT_EQ(155, x(s, 2));
  EXPECT_EQ(245, w(s, 2));

  // The sash now lies at 150..155, past the hidden pane's stale place.
  EXPECT_EQ(0, s->hitTestSash(152));
  ASSERT_TRUE(mouse(s, Ev::Press, 152));
  ASSERT_TRUE(mouse(s, Ev::Move, 172));
  EXPECT_EQ(170, w(s, 0));
  EXPECT_EQ(175, x(s, 2));
}

TEST_F(Splitter, ShowingAHiddenPaneAgainPutsItBackBetweenItsNeighbours) {
  MuSplitter* s = splitter({50, 60, 70}, 400);
  s->setPaneShown(false, 1);
  s->setPaneShown(true, 1);
  EXPECT_EQ(55, x(s, 1));
  EXPECT_EQ(120, x(s, 2));
  // The second sash is back at 115..120, between the middle pane's end and the right pane's start.
  EXPECT_EQ(1, s->hitTestSash(117));
  EXPECT_EQ(-1, s->previousShownPane(0));
  EXPECT_EQ(1, s->previousShownPane(2));
  s->setPaneShown(false, 1);
  EXPECT_EQ(0, s->previousShownPane(2));
}

TEST_F(Splitter, RemovingAPaneDuringADragEndsIt) {
  fake::FakeSplitter* s = splitter({50, 60, 70}, 400);
  ASSERT_TRUE(mouse(s, Ev::Press, 117));
  s->removeChild(s->getChild(2));
  EXPECT_EQ(1, s->ends());
  // The position 150 is off the remaining sash, so with the drag over the move is neither a resize
  // nor a hover.
  EXPECT_FALSE(mouse(s, Ev::Move, 150));
  EXPECT_EQ(2, s->getChildCount());
}

TEST_F(Splitter, StackedPanesUseTheVerticalAxis) {
  MuSplitter* s = MuSplitter::create(dialog.get(), "v", MuSplitter::Stacked, 1, 0);
  fake::leaf(s, nullptr, 30, 40);
  fake::leaf(s, nullptr, 30, 50);
  s->setSize(rfb::Point(200, 300));
  // Style 1 has a sash of 3: the second pane starts at 40 + 3 = 43 and fills 300 - 43 = 257. Only
  // y matters to the sash at 40..43, and moving it by 20 makes the first pane 60 high.
  EXPECT_EQ(43, s->getChild(1)->getPosition().y);
  EXPECT_EQ(257, s->getChild(1)->getSize().y);
  EXPECT_EQ(93, s->getPreferredHeight(-1));
  EXPECT_EQ(0, s->hitTestSash(41));
  EXPECT_TRUE(s->mouseEvent(Ev(Ev::Press, 5, 41, nullptr)));
  EXPECT_TRUE(s->mouseEvent(Ev(Ev::Move, 5, 61, nullptr)));
  EXPECT_EQ(60, s->getChild(0)->getSize().y);
}

}  // namespace
