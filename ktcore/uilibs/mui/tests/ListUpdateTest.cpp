// A list's update without a display: nesting, and the selection and scroll position
// that the table would have reached with the same calls one by one.
#include <gtest/gtest.h>

#include "mui/ListUpdate.h"

using mui::ListUpdate;

namespace {

// Rows of 20 pixels in a document one pixel taller than its rows, behind a view 346
// high of which the top 340 are seen.
const ListUpdate::Geometry kGeometry{20, 1, 346, 0, 340};

TEST(ListUpdate, OnlyTheOutermostUpdateBeginsAndEnds) {
  ListUpdate u;
  EXPECT_FALSE(u.end()) << "no update to end";
  EXPECT_TRUE(u.begin(3, 40));
  EXPECT_FALSE(u.begin(7, 0)) << "an inner update keeps what the outer one started from";
  EXPECT_EQ(3, u.selection());
  EXPECT_EQ(40, u.scrolledTo(kGeometry));
  EXPECT_FALSE(u.end());
  EXPECT_TRUE(u.active());
  EXPECT_TRUE(u.end());
  EXPECT_FALSE(u.active());
}

TEST(ListUpdate, TheViewScrollsAndStaysWithinTheRowsAsTheTableWould) {
  struct Case {
    const char* name;
    double from;
    int show, rowsThen, rowsAfter;
    double shownAt, afterAt;
  } cases[] = {
      {"the last row at the bottom, then removed", 0, 39, 40, 39, 455, 435},
      {"a row above the view comes to its top", 300, 5, 40, 40, 100, 100},
      {"a row in view moves nothing", 100, 10, 40, 40, 100, 100},
      {"a row that does not exist scrolls to the top", 300, 40, 40, 40, 0, 0},
      {"a negative row too", 300, -1, 40, 40, 0, 0},
      {"rows that fit the view show from the top", 0, 39, 40, 10, 455, 0},
      {"inserted rows move nothing", 0, 39, 40, 80, 455, 455},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListUpdate u;
    u.begin(-1, c.from);
    u.showRow(c.show, c.rowsThen, kGeometry);
    EXPECT_EQ(c.shownAt, u.scrolledTo(kGeometry));
    u.reload(c.rowsAfter, true);
    EXPECT_EQ(c.afterAt, u.scrolledTo(kGeometry));
    EXPECT_TRUE(u.reloadPending());
  }
}

// Rows of a font's fractional line height; a view of fractional height; the same view
// as kGeometry with its top 30 pixels hidden by its enclosing views.
const ListUpdate::Geometry kFractionalRows{17.5, 1, 346, 0, 340};
const ListUpdate::Geometry kFractionalView{20, 1, 345.6, 0, 340};
const ListUpdate::Geometry kHiddenTop{20, 1, 346, 30, 310};

TEST(ListUpdate, TheViewScrollsToWholePixelsAndToTheRowsThatCanBeSeen) {
  struct Case {
    const char* name;
    const ListUpdate::Geometry& geometry;
    double from;
    int show, rows;
    double shownAt;
  } cases[] = {
      {"a row above the view comes to its top, on a whole pixel", kFractionalRows, 300, 5, 40, 88},
      {"the last row at the bottom, on a whole pixel", kFractionalView, 0, 39, 40, 455},
      {"a row under the hidden top comes to the view's top, as the table brings it", kHiddenTop,
       100, 6, 40, 120},
      {"a row below the hidden top moves nothing", kHiddenTop, 100, 7, 40, 100},
      {"a row below what is seen comes to its bottom", kHiddenTop, 0, 20, 40, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListUpdate u;
    u.begin(-1, c.from);
    u.showRow(c.show, c.rows, c.geometry);
    EXPECT_EQ(c.shownAt, u.scrolledTo(kGeometry));
  }
}

TEST(ListUpdate, AReloadChangesTheSelectionAsTheTableWould) {
  struct Case {
    const char* name;
    int selected, rows;
    bool emptyAllowed;
    int after;
    bool changed;
  } cases[] = {
      {"a row past the end is dropped", 39, 39, true, -1, true},
      {"and replaced by the last where a selection is kept", 39, 39, false, 38, true},
      {"no selection becomes the last row where one is kept", -1, 5, false, 4, true},
      {"unless there are no rows", -1, 0, false, -1, false},
      {"a row that stays is kept", 3, 39, false, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListUpdate u;
    u.begin(c.selected, 0);
    EXPECT_EQ(c.changed, u.reload(c.rows, c.emptyAllowed));
    EXPECT_EQ(c.after, u.selection());
  }
  // A refused or missing row selects none and scrolls nowhere.
  ListUpdate u;
  u.begin(5, 100);
  u.select(-1, 40, kGeometry);
  EXPECT_EQ(-1, u.selection());
  EXPECT_EQ(100, u.scrolledTo(kGeometry));
}

}  // namespace
