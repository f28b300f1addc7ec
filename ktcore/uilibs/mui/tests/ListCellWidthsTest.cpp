// A list's cell widths without a display: each column's widest as cells change, rows go,
// the list is filled anew and the measuring changes, and how often a cell is measured.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mui/ListCellWidths.h"

using mui::ListCellWidths;

namespace {

const float kRowHeight = 17, kPadding = 2;

// One column whose cells measure what the test says, counting the measurements; a
// cell's text is its width written out, so that equal texts measure alike.
class Column : public ListCellWidths::Measure {
public:
  // Every cell set once, as a list fills its rows: the widest is known from then on.
  explicit Column(std::vector<double> cells) : widths(this), cells_(std::move(cells)) {
    widths.addColumn(int(cells_.size()));
    for (int r = 0; r < int(cells_.size()); r++) widths.cellChanged(r, 0);
    measured = 0;
  }
  double measureCell(int row, int position) override {
    EXPECT_EQ(0, position);
    measured++;
    return cells_[row];
  }
  const char* cellText(int row, int position) override {
    EXPECT_EQ(0, position);
    text_ = std::to_string(cells_[row]);
    return text_.c_str();
  }
  void change(int row, double width) {
    cells_[row] = width;
    widths.cellChanged(row, 0);
  }
  void remove(int row) {
    cells_.erase(cells_.begin() + row);
    widths.removeRow(row);
  }
  // As a list loads anew: cleared while its rows are there, then filled row by row,
  // measured with new settings in between when newMeasuring.
  void refill(std::vector<double> cells, bool newMeasuring = false) {
    widths.clear();
    if (newMeasuring) widths.measureWith(kRowHeight, kPadding);
    cells_ = std::move(cells);
    for (int r = 0; r < int(cells_.size()); r++) {
      widths.insertRow(r);
      widths.cellChanged(r, 0);
    }
  }

  ListCellWidths widths;
  int measured = 0;

private:
  std::vector<double> cells_;
  std::string text_;
};

TEST(ListCellWidths, AChangedCellIsMeasuredAloneAndTheWidestFollows) {
  struct Case {
    const char* name;
    int row;
    double width, widest;
  } cases[] = {
      {"a cell grows past the widest", 2, 40, 40},
      {"a narrower cell changes", 3, 25, 30},
      {"the widest cell narrows", 1, 15, 20},
      {"the widest cell keeps its width", 1, 30, 30},
      {"a cell becomes as wide as the widest", 0, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Column column({10, 30, 20, 5});
    column.change(c.row, c.width);
    EXPECT_EQ(c.widest, column.widths.widest(0));
    EXPECT_EQ(1, column.measured) << "the changed cell alone";
  }
}

// Until the widest is asked for again, changes wait: each cell is measured once then.
TEST(ListCellWidths, ChangesWhileTheWidestIsUnknownAreMeasuredWhenItIsAskedFor) {
  Column column({10, 30, 20, 5});
  column.widths.measureWith(kRowHeight, kPadding);
  EXPECT_EQ(0, column.measured) << "a new measuring forgets the widths, measuring nothing";
  column.change(1, 12);
  column.change(1, 14);
  column.change(2, 8);
  EXPECT_EQ(0, column.measured);
  EXPECT_EQ(14, column.widths.widest(0));
  EXPECT_EQ(4, column.measured) << "each cell once";
  column.widths.measureWith(kRowHeight, kPadding);
  EXPECT_EQ(14, column.widths.widest(0));
  EXPECT_EQ(4, column.measured) << "the same measuring keeps the widths";
}

TEST(ListCellWidths, RemovingTheWidestRowNarrowsTheColumnWithoutMeasuring) {
  Column column({10, 30, 20, 5});
  column.remove(3);
  EXPECT_EQ(30, column.widths.widest(0));
  column.remove(1);
  EXPECT_EQ(20, column.widths.widest(0));
  EXPECT_EQ(0, column.measured);
  column.widths.clear();
  EXPECT_EQ(0, column.widths.widest(0)) << "no rows";
}

// Filled anew, a list measures when its widest is asked for, and then only what its rows
// did not show at the last clear, while the measuring stays.
TEST(ListCellWidths, AListFilledAnewMeasuresOnlyTheTextsItsClearedRowsDidNotShow) {
  struct Case {
    const char* name;
    std::vector<double> before, after;
    bool newMeasuring;
    int measured;
    double widest;
  } cases[] = {
      {"the same texts", {10, 30, 20, 5}, {10, 30, 20, 5}, false, 0, 30},
      {"in another order, one new and a wider one", {10, 30, 20}, {30, 7, 10, 40}, false, 2, 40},
      {"fewer rows", {10, 30, 20}, {20}, false, 0, 20},
      {"from no rows", {}, {10, 20}, false, 2, 20},
      {"measured anew in between", {10, 30}, {10, 30}, true, 2, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Column column(c.before);
    column.refill(c.after, c.newMeasuring);
    EXPECT_EQ(0, column.measured) << "nothing until the widest is asked for";
    EXPECT_EQ(c.widest, column.widths.widest(0));
    EXPECT_EQ(c.measured, column.measured);
  }
  Column column({10, 30});
  column.refill({20});
  EXPECT_EQ(20, column.widths.widest(0));
  column.refill({30});
  EXPECT_EQ(30, column.widths.widest(0));
  EXPECT_EQ(2, column.measured) << "30 went with the clear before the last one";
}

}  // namespace
