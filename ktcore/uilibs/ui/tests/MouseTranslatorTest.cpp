/*
 * Feeds raw mouse kinds to a MouseTranslator and checks which typed events reach its callback,
 * what translate answers and when the click timer fires. FakeTranslator turns the overridable
 * hooks into plain fields a test can set, and Receiver logs what is sent and chooses the answers.
 * Time is the fixture's hand-moved clock, so a pause takes no real waiting: advance() moves the
 * clock and then fires what is due.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeClockTest.h"
#include "ui/MouseTranslator.h"

namespace {

using ktutil::MouseEvent;
using rfb::Point;
using ui::MouseTranslator;

// Records the event types; answers takeDoubleClick for double clicks and
// answer for everything else.
struct Receiver : ktutil::MouseCallback {
  bool mouseEvent(const MouseEvent& e) override {
    types.push_back(e.type);
    points.push_back(Point(e.x, e.y));
    sources.push_back(e.source);
    return e.type == MouseEvent::DoubleClick ? takeDoubleClick : answer;
  }
  // The three lists grow together, one entry per event, so back() of each describes the same
  // event.
  std::vector<int> types;
  std::vector<Point> points;
  std::vector<const void*> sources;
  bool takeDoubleClick = false;
  bool answer = true;
};

class FakeTranslator : public MouseTranslator {
public:
  explicit FakeTranslator(ktutil::MouseCallback* target) : MouseTranslator(target) {}
  bool withDrag = false;
  // In seconds. With the 100 ms slack, 0.3 makes the timer due 400 ms after a release, hence the
  // 399 and 400 pauses in ClickSequences.
  double interval = 0.3;
  std::vector<Point> presses, drags;

protected:
  bool hasDragController() const override { return withDrag; }
  void dragPress(const Point& at) override { presses.push_back(at); }
  void dragMove(const Point& at) override { drags.push_back(at); }
  double doubleClickInterval() const override { return interval; }
};

class MouseTranslatorTest : public FakeClockTest {
protected:
  Receiver rx_;
};

// Plain ints, so that expected lists compare directly with Receiver::types.
const int P = MouseEvent::Press, R = MouseEvent::Release, D = MouseEvent::DoubleClick,
          T = MouseEvent::ClickTimer, M = MouseEvent::Move, X = MouseEvent::Exit;

// A step is an event with its click count, or (kind -1) a pause in ms.
struct Step {
  int kind;
  int clickCount;
};
const int kPause = -1;

// A second release sends D first; R and the timer follow only if D was not taken. A taken D also
// silences the first click's timer, and a third click then gives P, R without T. In the restart
// case the releases fall at 0 and 300 ms, so T is due at 700 and the pause ends at 699. Without a
// drag controller, LeftDragged arrives as M.
TEST_F(MouseTranslatorTest, ClickSequences) {
  const MouseTranslator::Kind Dn = MouseTranslator::LeftDown, Up = MouseTranslator::LeftUp;
  struct Case {
    const char* name;
    bool takeDoubleClick;
    std::vector<Step> steps;
    std::vector<int> sent;
  } cases[] = {
      {"single click then the timer", false, {{Dn, 1}, {Up, 1}, {kPause, 400}}, {P, R, T}},
      {"timer not before interval plus slack", false, {{Dn, 1}, {Up, 1}, {kPause, 399}}, {P, R}},
      {"double click not taken",
       false,
       {{Dn, 1}, {Up, 1}, {Dn, 2}, {Up, 2}, {kPause, 400}},
       {P, R, P, D, R, T}},
      {"double click taken: no release, no timer",
       true,
       {{Dn, 1}, {Up, 1}, {Dn, 2}, {Up, 2}, {kPause, 1000}},
       {P, R, P, D}},
      {"triple click whose double click is taken",
       true,
       {{Dn, 1}, {Up, 1}, {Dn, 2}, {Up, 2}, {Dn, 3}, {Up, 3}, {kPause, 1000}},
       {P, R, P, D, P, R}},
      {"release without press", false, {{Up, 1}, {kPause, 1000}}, {}},
      {"second release of one press",
       false,
       {{Dn, 1}, {Up, 1}, {Up, 1}, {kPause, 1000}},
       {P, R, T}},
      {"second click restarts the timer",
       false,
       {{Dn, 1}, {Up, 1}, {kPause, 300}, {Dn, 1}, {Up, 1}, {kPause, 399}},
       {P, R, P, R}},
      {"moves, drags and exits",
       false,
       {{MouseTranslator::Moved, 0},
        {Dn, 1},
        {MouseTranslator::LeftDragged, 0},
        {MouseTranslator::Exited, 0},
        {MouseTranslator::Other, 0}},
       {M, P, M, X}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so a timer still pending at a case's end cannot add to the next list. The
    // receiver is declared first to outlive the translator that points to it.
    Receiver rx;
    rx.takeDoubleClick = c.takeDoubleClick;
    FakeTranslator tr(&rx);
    for (const Step& s : c.steps) {
      // A pause carries its milliseconds in clickCount and must be caught before the cast to Kind.
      if (s.kind == kPause)
        advance(s.clickCount);
      else
        tr.translate(MouseTranslator::Kind(s.kind), s.clickCount, Point(1, 2));
    }
    EXPECT_EQ(c.sent, rx.types);
  }
}

TEST_F(MouseTranslatorTest, AnswersFollowTheCallback) {
  FakeTranslator tr(&rx_);
  rx_.answer = false;
  EXPECT_FALSE(tr.translate(MouseTranslator::LeftDown, 1, Point()));
  rx_.answer = true;
  EXPECT_TRUE(tr.translate(MouseTranslator::LeftUp, 1, Point()));
  // A taken double click answers false: the event stops at the view.
  rx_.takeDoubleClick = true;
  tr.translate(MouseTranslator::LeftDown, 2, Point());
  // The callback would answer true to either event here, so false shows that its answer to a taken
  // double click is not passed on.
  EXPECT_FALSE(tr.translate(MouseTranslator::LeftUp, 2, Point()));
  // Events that are not translated answer false.
  EXPECT_FALSE(tr.translate(MouseTranslator::Other, 0, Point()));
  tr.setTarget(nullptr);
  EXPECT_FALSE(tr.translate(MouseTranslator::Moved, 0, Point()));
  EXPECT_FALSE(tr.contextMenu(Point()));
}

TEST_F(MouseTranslatorTest, ClickTimerUsesTheDoubleClickInterval) {
  FakeTranslator tr(&rx_);
  tr.interval = 0.5005;  // 500.5 ms truncates to 500, plus 100
  tr.translate(MouseTranslator::LeftDown, 1, Point(3, 4));
  tr.translate(MouseTranslator::LeftUp, 1, Point(5, 6));
  // Moves the last position away from the release without stopping the timer.
  tr.translate(MouseTranslator::Moved, 0, Point(7, 8));
  // One short of the 600 ms due time; the next millisecond reaches it.
  advance(599);
  EXPECT_TRUE(tr.isClickTimerRunning());
  advance(1);
  EXPECT_FALSE(tr.isClickTimerRunning());
  ASSERT_EQ(4u, rx_.types.size());
  EXPECT_EQ(T, rx_.types.back());
  // At the last position seen, with the translator as source.
  EXPECT_EQ(Point(7, 8), rx_.points.back());
  EXPECT_EQ(static_cast<const void*>(&tr), rx_.sources.back());
}

TEST_F(MouseTranslatorTest, ContextMenuDoesNotMoveTheLastPosition) {
  FakeTranslator tr(&rx_);
  tr.translate(MouseTranslator::Moved, 0, Point(1, 1));
  // Set after the move, so that the false below is the callback's answer to the menu event.
  rx_.answer = false;
  EXPECT_FALSE(tr.contextMenu(Point(9, 9)));
  EXPECT_EQ(MouseEvent::ContextMenu, rx_.types.back());
  EXPECT_EQ(Point(9, 9), rx_.points.back());
  EXPECT_EQ(Point(1, 1), tr.lastPosition());
}

TEST_F(MouseTranslatorTest, DragControllerTakesPressesAndLeftDrags) {
  FakeTranslator tr(&rx_);
  tr.withDrag = true;
  tr.translate(MouseTranslator::LeftDown, 1, Point(1, 1));
  // False although the receiver would answer true: with a drag controller the drag goes to
  // dragMove alone.
  EXPECT_FALSE(tr.translate(MouseTranslator::LeftDragged, 0, Point(2, 2)));
  tr.translate(MouseTranslator::Moved, 0, Point(3, 3));
  EXPECT_EQ((std::vector<Point>{Point(1, 1)}), tr.presses);
  EXPECT_EQ((std::vector<Point>{Point(2, 2)}), tr.drags);
  // The press and the move still reach the callback; the drag does not.
  EXPECT_EQ((std::vector<int>{P, M}), rx_.types);
}

}  // namespace
