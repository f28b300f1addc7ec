// A list's cell widths without a display: each column's widest as cells change, rows go
// and the measuring changes, and how often a cell is measured for it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "mui/ListCellWidths.h"

using mui::ListCellWidths;

namespace {

const float kRowHeight = 17, kPadding = 2;

// One column whose cells measure what the test says, counting the measurements.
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
  void change(int row, double width) {
    cells_[row] = width;
    widths.cellChanged(row, 0);
  }
  void remove(int row) {
    cells_.erase(cells_.begin() + row);
    widths.removeRow(row);
  }

  ListCellWidths widths;
  int measured = 0;

private:
  std::vector<double> cells_;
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

}  // namespace
