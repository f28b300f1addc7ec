/*
 * Checks when pointer movement after a press counts as a drag: how far it must go at a given pixel
 * density, and that the start is reported a single time for each press.
 */
#include <gtest/gtest.h>

#include "ktutil/DragStartDetector.h"
#include "plat/displayParams.h"

namespace {

using ktutil::DragStartDetector;
using rfb::Point;

// plat::ppmm is global, so the tests set it at a priority of their own and TearDown takes that
// setting away again.
const int kTestPriority = 90;

class DragStartDetectorTest : public ::testing::Test {
protected:
  void TearDown() override { plat::ppmm.unsetParam(kTestPriority, false); }
};

// The limit must be exceeded on one axis alone. At ppmm 4 it is (40 + 4) / 8 = 5, so 5,5 does not
// start a drag although the diagonal is longer, while 6,0 does.
TEST_F(DragStartDetectorTest, MoveBeyondTheThresholdStartsADrag) {
  struct Case {
    int ppmm;
    Point move;
    bool starts;
  } cases[] = {
      {4, {5, 5}, false},    {4, {6, 0}, true},   {4, {0, -6}, true},
      {4, {-5, 5}, false},   {4, {-6, -6}, true}, {8, {10, 10}, false},
      {8, {11, 0}, true},    {1, {1, 0}, false},  {1, {2, 0}, true},  // (10 + 4) / 8 = 1
      {3, {4, 0}, false},  // (30 + 4) / 8 = 4: rounded half away from zero
      {32, {40, 40}, false}, {32, {0, 41}, true},
  };
  const Point start(100, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "ppmm " << c.ppmm << " move " << c.move.x << "," << c.move.y);
    plat::ppmm.setParamInt(c.ppmm, kTestPriority);
    DragStartDetector d;
    d.start(start);
    EXPECT_EQ(c.starts, d.check(start.translate(c.move)));
    EXPECT_EQ(c.starts, d.started());
  }
}

TEST_F(DragStartDetectorTest, ReportsTheStartOnceUntilTheNextPress) {
  DragStartDetector d;
  d.start(Point(0, 0));
  EXPECT_FALSE(d.check(Point(3, 3)));
  EXPECT_TRUE(d.check(Point(20, 0)));
  EXPECT_FALSE(d.check(Point(40, 0)));
  // Returning to the press point does not undo a drag that has begun.
  EXPECT_FALSE(d.check(Point(0, 0)));
  EXPECT_TRUE(d.started());
  d.start(Point(40, 0));
  EXPECT_FALSE(d.started());
  EXPECT_EQ(Point(40, 0), d.startPoint());
  EXPECT_TRUE(d.check(Point(40, 30)));
}

}  // namespace
