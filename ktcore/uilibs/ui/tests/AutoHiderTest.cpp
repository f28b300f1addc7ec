/*
 * Checks how an AutoHider slides a panel over an edge of its container, on a fake clock instead of
 * real time. TestHider is both the hider and the widget that it moves: sizes go in through its
 * constructor, and the positions it is given pile up in a vector. The tests start or flash a
 * hider, advance the clock, then compare the hidden fraction (0 shown, 1 hidden), the positions
 * and the begin and end reports.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeClockTest.h"
#include "ui/AutoHider.h"

namespace {

using rfb::Point;
using ui::AutoHider;

struct Report {
  bool animating;
  bool shown;
  bool operator==(const Report& o) const { return animating == o.animating && shown == o.shown; }
};

struct Recorder : AutoHider::Callback {
  void autoHiderChanged(bool animating, bool shown, AutoHider*) override {
    reports.push_back(Report{animating, shown});
  }
  std::vector<Report> reports;
};

// A hider over a panel of fixed size, recording where it is put.
class TestHider : public AutoHider, public AutoHider::Widget {
public:
  TestHider(int orientation, int inset, Point size, Point container, bool bottomUp,
            AutoHider::Callback* cb)
      : AutoHider(orientation, inset, cb), size_(size), container_(container), bottomUp_(bottomUp) {
    // Done in the body, when both bases and the size fields exist, because the hider gets its
    // geometry by calling back into this object.
    setWidget(this);
  }
  void setPosition(const Point& at) override { positions.push_back(at); }
  Point size() override { return size_; }
  Point containerSize() override { return container_; }
  bool containerIsBottomUp() override { return bottomUp_; }

  std::vector<Point> positions;

private:
  Point size_, container_;
  bool bottomUp_;
};

class AutoHiderTest : public FakeClockTest {
protected:
  Recorder rec_;
};

TEST_F(AutoHiderTest, PlacesThePanelAlongEachEdge) {
  struct Case {
    int orientation;
    bool bottomUp;
    Point size, container;
    int inset;
    // Across the edge the panel travels its extent less the inset: 40 high with inset 10 moves 30,
    // from y 0 to -30. Along the edge it is centred: (300 - 100) / 2 = 100.
    Point shown, hidden;
  } cases[] = {
      // top of a top-down container hides towards y 0
      {AutoHider::Top, false, {100, 40}, {300, 200}, 10, {100, 0}, {100, -30}},
      // bottom of a top-down container hides towards the far edge
      {AutoHider::Bottom, false, {100, 40}, {300, 200}, 10, {100, 160}, {100, 190}},
      // in a bottom-up container the top is at high y values
      {AutoHider::Top, true, {100, 40}, {300, 200}, 10, {100, 160}, {100, 190}},
      {AutoHider::Bottom, true, {100, 40}, {300, 200}, 0, {100, 0}, {100, -40}},
      {AutoHider::Left, false, {50, 80}, {300, 200}, 5, {0, 60}, {-45, 60}},
      {AutoHider::Right, true, {50, 80}, {300, 200}, 5, {250, 60}, {295, 60}},
      // a panel wider than its container is not centred into negative x
      {AutoHider::Top, false, {400, 40}, {300, 200}, 0, {0, 0}, {0, -40}},
      // an inset beyond the extent leaves a range of one pixel
      {AutoHider::Left, false, {10, 80}, {300, 10}, 20, {0, 0}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " bottomUp " << c.bottomUp
                                    << " inset " << c.inset);
    TestHider h(c.orientation, c.inset, c.size, c.container, c.bottomUp, nullptr);
    // A hider begins shown, so hiding first makes both calls a real change; each places the panel
    // once.
    h.start(false, 0);
    h.start(true, 0);
    ASSERT_EQ(2u, h.positions.size());
    EXPECT_EQ(c.hidden, h.positions[0]);
    EXPECT_EQ(c.shown, h.positions[1]);
  }
}

TEST_F(AutoHiderTest, TimerPeriodFollowsDurationOverRange) {
  struct Case {
    // The period is the duration divided by the pixels to travel, but at least 20 ms: 1000 / 10
    // gives 100, while 30 / 100 would give 0. A duration of -1 takes the default.
    int extent, durationMs, periodMs;
  } cases[] = {
      {1000, -1, 20},  // 300 / 1000 is below the floor
      {5, -1, 60},
      {10, 1000, 100},
      {100, 30, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "extent " << c.extent << " duration " << c.durationMs);
    TestHider h(AutoHider::Left, 0, {c.extent, 10}, {2000, 10}, false, nullptr);
    h.start(false, c.durationMs);
    EXPECT_TRUE(h.isAnimating());
    // The first tick comes one period after the start.
    advance(c.periodMs - 1);
    EXPECT_EQ(0.0, h.hiddenFraction());
    advance(1);
    EXPECT_GT(h.hiddenFraction(), 0.0);
  }
}

TEST_F(AutoHiderTest, ZeroDurationReportsBeginAndEndAtOnce) {
  TestHider h(AutoHider::Top, 10, {100, 40}, {300, 200}, false, &rec_);
  h.start(false, 0);
  EXPECT_EQ((std::vector<Report>{{true, false}, {false, false}}), rec_.reports);
  EXPECT_FALSE(h.isAnimating());
  EXPECT_EQ(1.0, h.hiddenFraction());
  ASSERT_EQ(1u, h.positions.size());
  EXPECT_EQ(Point(100, -30), h.positions.back());
}

TEST_F(AutoHiderTest, SlideTakesItsDurationWhateverTheTickRate) {
  TestHider h(AutoHider::Top, 0, {100, 100}, {300, 200}, false, &rec_);
  h.start(false, 300);  // period 20 ms
  EXPECT_EQ((std::vector<Report>{{true, false}}), rec_.reports);
  // A late tick covers all the time since the last one.
  advance(150);
  EXPECT_DOUBLE_EQ(0.5, h.hiddenFraction());
  EXPECT_EQ(Point(100, -50), h.positions.back());
  // This makes 250 of 300 ms; the next 100 overshoot the end, where the fraction stops at 1.
  advance(100);
  EXPECT_NEAR(250.0 / 300, h.hiddenFraction(), 1e-9);
  EXPECT_EQ(1u, rec_.reports.size());
  advance(100);
  EXPECT_EQ(1.0, h.hiddenFraction());
  EXPECT_EQ(Point(100, -100), h.positions.back());
  EXPECT_EQ((std::vector<Report>{{true, false}, {false, false}}), rec_.reports);
  EXPECT_FALSE(h.isAnimating());
}

TEST_F(AutoHiderTest, ReversalContinuesFromTheCurrentFractionAndEndsOnce) {
  TestHider h(AutoHider::Top, 0, {100, 100}, {300, 200}, false, &rec_);
  h.start(false, 300);
  advance(150);
  ASSERT_DOUBLE_EQ(0.5, h.hiddenFraction());
  // The way back starts at 0.5: 60 of 300 ms take off 0.2 and leave 0.3, and the third step of 60
  // is cut at 0. The interrupted hide gets no end report.
  h.start(true, 300);
  EXPECT_DOUBLE_EQ(0.5, h.hiddenFraction());
  advance(60);
  EXPECT_DOUBLE_EQ(0.3, h.hiddenFraction());
  advance(60);
  advance(60);
  EXPECT_EQ(0.0, h.hiddenFraction());
  advance(300);
  EXPECT_EQ((std::vector<Report>{{true, false}, {true, true}, {false, true}}), rec_.reports);
  EXPECT_EQ(Point(100, 0), h.positions.back());
}

TEST_F(AutoHiderTest, FlashShowsAtOnceAndHidesAfterTheDelay) {
  TestHider h(AutoHider::Top, 0, {100, 100}, {300, 200}, false, &rec_);
  h.start(false, 0);
  rec_.reports.clear();
  h.flash(2000);
  EXPECT_EQ(0.0, h.hiddenFraction());
  EXPECT_EQ((std::vector<Report>{{true, true}, {false, true}}), rec_.reports);
  advance(1999);
  EXPECT_EQ(2u, rec_.reports.size());
  advance(1);
  // The delay ends in an ordinary animated hide, so only its begin is reported here; its end
  // follows one default duration later.
  EXPECT_EQ((std::vector<Report>{{true, true}, {false, true}, {true, false}}), rec_.reports);
  EXPECT_TRUE(h.isAnimating());
  advance(AutoHider::kDefaultDurationMs);
  EXPECT_EQ(1.0, h.hiddenFraction());
  EXPECT_EQ(4u, rec_.reports.size());
}

TEST_F(AutoHiderTest, StartDuringFlashDelayCancelsTheHide) {
  TestHider h(AutoHider::Top, 0, {100, 100}, {300, 200}, false, &rec_);
  h.flash(500);
  // The panel already shows, yet this call must still drop the hide due at 500 ms, or the 1000 ms
  // below would start it.
  h.start(true, 0);
  advance(1000);
  EXPECT_EQ(0.0, h.hiddenFraction());
  EXPECT_TRUE(h.target());
}

TEST_F(AutoHiderTest, StepAdvancesWithoutMovingOrReporting) {
  TestHider h(AutoHider::Top, 0, {100, 100}, {300, 200}, false, &rec_);
  h.start(false, 200);
  rec_.reports.clear();
  // Unlike advance, tick moves the clock without running timers, so step alone brings the fraction
  // forward; it returns true once the end is reached, here after 200 ms.
  tick(100);
  EXPECT_FALSE(h.step());
  EXPECT_DOUBLE_EQ(0.5, h.hiddenFraction());
  tick(100);
  EXPECT_TRUE(h.step());
  EXPECT_TRUE(h.positions.empty());
  EXPECT_TRUE(rec_.reports.empty());
}

TEST_F(AutoHiderTest, DestroyingAMovingHiderStopsItsTimers) {
  {
    TestHider h(AutoHider::Top, 0, {100, 100}, {300, 200}, false, &rec_);
    // The delay timer set here gives way to the sliding timer of start. Either one, if it outlived
    // the scope, would fire into a destroyed hider; -1 means that none is pending.
    h.flash(100);
    h.start(false, 300);
  }
  EXPECT_EQ(-1, mgr_->msUntilNext());
}

}  // namespace
