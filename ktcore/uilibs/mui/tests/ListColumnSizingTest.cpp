// How a list's columns share its width, without a display: a table of widths that
// answers what it was given, and scrollers that take width once the columns are sized.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mui/ListColumnSizing.h"

using mui::ListColumnSizing;

namespace {

// Requested width kIcon marks an image column of that width.
const int kIcon = -1000;
const int kIconWidth = 16;
const double kMinWidth = 10;

class Table : public ListColumnSizing::Table {
public:
  Table(std::vector<int> requested, double available, bool fitContent = false)
      : sizing(this, fitContent), available_(available) {
    for (int r : requested) {
      bool text = r != kIcon;
      sizing.addColumn(text, text ? r : kIconWidth);
      // As the table makes them: fixed and image columns at their width, others at 100.
      widths.push_back(!text ? kIconWidth : r > 0 ? r : 100);
      fixed.push_back(!text || r > 0);
      content.push_back(0);
    }
  }
  double availableWidth() override {
    return sized_ && scrollerTakes > 0 ? available_ - scrollerTakes : available_;
  }
  double columnWidth(int p) override { return widths[p]; }
  double minColumnWidth(int) override { return kMinWidth; }
  void setColumnWidth(int p, double w) override {
    EXPECT_FALSE(fixed[p]) << "column " << p << " keeps its width";
    widths[p] = w;
    changed();
  }
  void fixColumnWidth(int p, double w) override {
    widths[p] = w;
    fixed[p] = true;
    fixes++;
    changed();
  }
  double contentWidth(int p) override { return content[p]; }

  ListColumnSizing sizing;
  std::vector<double> widths, content;
  std::vector<bool> fixed;
  double scrollerTakes = 0;
  int fixes = 0;

private:
  // The table reports every change of a width, as GNUstep's does through its clip view.
  void changed() {
    sized_ = true;
    sizing.sizeColumns();
  }
  double available_;
  bool sized_ = false;
};

TEST(ListColumnSizing, FixedColumnsKeepTheirWidthAndAutomaticOnesShareTheRestInWholePixels) {
  struct Case {
    const char* name;
    std::vector<int> requested;
    double available;
    std::vector<double> widths;
    bool fills;  // the columns add up to the available width
  } cases[] = {
      {"automatic then fixed", {-1, 100}, 480, {380, 100}, true},
      {"two automatic and a fixed one", {-1, -1, 100}, 500, {200, 200, 100}, true},
      {"the last automatic takes the odd pixel", {-1, -1, 100}, 501, {200, 201, 100}, true},
      {"three share 100", {-1, -1, -1}, 100, {33, 33, 34}, true},
      {"a fraction of a pixel goes to the last", {-1, -1}, 100.5, {50, 50.5}, true},
      {"icon, automatic, fixed", {kIcon, -1, 100}, 480, {16, 364, 100}, true},
      {"icon and a last column that takes the rest", {kIcon, 0}, 480, {16, 464}, true},
      {"nothing automatic", {kIcon, 100}, 480, {16, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table t(c.requested, c.available);
    t.sizing.sizeColumns();
    EXPECT_EQ(c.widths, t.widths);
    double sum = 0;
    for (double w : t.widths) sum += w;
    EXPECT_EQ(c.fills, c.available == sum) << sum;
  }
}

// A vertical scroller that comes in once the columns are sized narrows what they share.
TEST(ListColumnSizing, TheColumnsFollowTheWidthThatTheScrollersLeave) {
  Table t({-1, -1, 100}, 500);
  t.scrollerTakes = 15;
  t.sizing.sizeColumns();
  EXPECT_EQ((std::vector<double>{192, 193, 100}), t.widths);
}

TEST(ListColumnSizing, ContentFittedColumnsTakeTheirWidestTextAndStayFixed) {
  Table t({kIcon, -1, -1, 100}, 480, true);
  t.content = {0, 57.8, 120, 0};
  t.sizing.fitToContent();
  EXPECT_EQ((std::vector<double>{16, 61, 124, 100}), t.widths);
  EXPECT_EQ(2, t.fixes);
  EXPECT_TRUE(t.fixed[1] && t.fixed[2]);
  // Sizing leaves fitted columns alone; an unchanged fit fixes nothing again.
  t.sizing.sizeColumns();
  t.sizing.fitToContent();
  EXPECT_EQ(2, t.fixes);
  t.content[1] = 10;
  t.sizing.fitToContent();
  EXPECT_EQ(14, t.widths[1]);
}

TEST(ListColumnSizing, ATableWithoutColumnsIsLeftAlone) {
  Table t({}, 480);
  t.sizing.sizeColumns();
  t.sizing.distribute();
  t.sizing.fitToContent();
  EXPECT_TRUE(t.widths.empty());
}

}  // namespace
