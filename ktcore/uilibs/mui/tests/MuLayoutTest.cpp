// Box layout and spacer: placement tables, preferred sizes, moving, gaps and overflow.
#include <gtest/gtest.h>

#include <string>

#include "testing/mui/FakePlatform.h"
#include "mui/MuLayout.h"
#include "mui/MuSpacer.h"

using namespace mui;
using fake::peerOf;

namespace {

// Runs box layouts over fake leaf elements whose preferred sizes the tests choose, and compares
// the geometry that results. The tables give each child's mode, value and visibility; a test
// builds the layout from them, gives it a size, and then reads positions and sizes back from the
// children or their peers. Other tests cover preferred sizes, wrapping text, reordering, section
// gaps, overflow reports and spacers. Layouts hang under the fixture's one dialog, and the tests
// that loop over a table remove theirs after each case. Children are set up before the layout is
// sized, since the size is what the placement is computed from.
struct ChildSpec {
  unsigned flags;
  int value;
  int prefW, prefH;
  bool shown;
  rfb::Rect expected;  // position and size; empty for a child that is not placed
};

struct LayoutCase {
  const char* name;
  int orientation;
  int w, h;
  int spacing;
  std::vector<ChildSpec> children;
};

// Short names that keep the tables readable. The value beside them in a row is a pixel size for F
// and a weight for S.
const unsigned N = MuLayout::Natural, F = MuLayout::Fixed, S = MuLayout::Stretch;

// The tables state width and height while Rect takes two corners: box(60, 0, 76, 20) is Rect(60,
// 0, 136, 20).
rfb::Rect box(int x, int y, int w, int h) { return rfb::Rect(x, y, x + w, y + h); }

class BoxLayout : public ::testing::Test {
protected:
  fake::FakeToolkit toolkit;
  std::unique_ptr<MuDialog> dialog = fake::FakeToolkit::dialog("dlg", 800, 600);

  MuLayout* layout(int orientation, int spacing) {
    MuLayout* l = MuLayout::create(dialog.get(), "layout", orientation);
    l->setSpacing(spacing);
    return l;
  }
};

TEST_F(BoxLayout, PlacesChildrenByModeAndAlignment) {
  const int H = MuLayout::Horizontal, V = MuLayout::Vertical;
  const unsigned C = MuLayout::Centre, St = MuLayout::Start, E = MuLayout::End;
  // In the first case 300 - 50 - 2 x 10 leaves 230 pixels for a total weight of 3. The shares are
  // 230 / 3 = 76 and 2 x 230 / 3 = 153, both rounded down, so the last child ends at 146 + 153 =
  // 299 and one pixel stays empty. In the taller row the offset is (31 - 20) / 2 = 5, also rounded
  // down.
  const LayoutCase cases[] = {
      {"fixed and weighted shares, remainder left empty",
       H,
       300,
       20,
       10,
       {{F, 50, 0, 0, true, box(0, 0, 50, 20)},
        {S, 1, 0, 0, true, box(60, 0, 76, 20)},
        {S, 2, 0, 0, true, box(146, 0, 153, 20)}}},
      {"natural sizes in a column fill the width",
       V,
       100,
       100,
       5,
       {{N, 1, 30, 10, true, box(0, 0, 100, 10)}, {N, 1, 40, 20, true, box(0, 15, 100, 20)}}},
      {"a hidden child takes neither space nor gap",
       H,
       200,
       10,
       10,
       {{N, 1, 20, 5, true, box(0, 0, 20, 10)},
        {N, 1, 30, 5, false, rfb::Rect()},
        {N, 1, 10, 5, true, box(30, 0, 10, 10)}}},
      {"centred in a taller row", H, 100, 31, 0, {{N | C, 1, 10, 20, true, box(0, 5, 10, 20)}}},
      {"centred in a lower row fills it",
       H,
       100,
       15,
       0,
       {{N | C, 1, 10, 20, true, box(0, 0, 10, 15)}}},
      {"start and end across a column",
       V,
       100,
       100,
       10,
       {{N | St, 1, 30, 10, true, box(0, 0, 30, 10)},
        {N | E, 1, 30, 10, true, box(70, 20, 30, 10)}}},
      {"no free space leaves stretching children empty",
       H,
       50,
       10,
       10,
       {{F, 40, 0, 0, true, box(0, 0, 40, 10)},
        {F, 40, 0, 0, true, box(50, 0, 40, 10)},
        {S, 1, 0, 0, true, box(100, 0, 0, 10)}}},
      {"stretching alone in a column with its natural neighbour",
       V,
       40,
       100,
       4,
       {{N, 1, 0, 16, true, box(0, 0, 40, 16)}, {S | C, 3, 20, 0, true, box(10, 20, 20, 80)}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    MuLayout* l = layout(c.orientation, c.spacing);
    std::vector<MuElement*> elements;
    for (const ChildSpec& s : c.children) {
      // The elements are collected in table order, hidden ones included, so index i below
      // addresses the same child in both vectors.
      MuElement* e = fake::leaf(l, nullptr, s.prefW, s.prefH);
      l->setChildLayout(e, s.flags, s.value);
      e->setShown(s.shown);
      elements.push_back(e);
    }
    l->setSize(rfb::Point(c.w, c.h));
    for (size_t i = 0; i < elements.size(); i++) {
      SCOPED_TRACE(i);
      fake::FakePeer* p = peerOf(elements[i]);
      // A hidden child must not even be told a size or position, so the calls are counted rather
      // than the geometry compared.
      if (!c.children[i].shown) {
        EXPECT_EQ(0, p->sizeCalls());
        EXPECT_EQ(0, p->positionCalls());
        continue;
      }
      EXPECT_EQ(c.children[i].expected.tl, p->getPosition());
      EXPECT_EQ(c.children[i].expected.dimensions(), p->getSize());
    }
    // The next case creates another layout in the same dialog, so this one is taken out first.
    dialog->remove(l);
  }
}

TEST_F(BoxLayout, PreferredSizesFollowTheChildren) {
  struct Case {
    const char* name;
    int orientation;
    std::vector<ChildSpec> children;
    // The main size runs along the row or column and the cross size over it; each is asked for a
    // given extent of the other, because wrapping content makes them depend on each other.
    int askedCross;  // the size given across the row or column
    int mainSize;    // preferred size along
    int askedMain;
    int crossSize;  // preferred size across at askedMain
  } cases[] = {
      // unit = max(40 / 1, 100 / 2) = 50: 3 x 50 + 50 + 2 gaps.
      {"a stretching child raises the whole row",
       MuLayout::Horizontal,
       {{F, 50, 0, 10, true, {}}, {S, 1, 40, 12, true, {}}, {S, 2, 100, 14, true, {}}},
       20,
       220,
       220,
       14},
      {"no shown child", MuLayout::Vertical, {{N, 1, 50, 50, false, {}}}, 100, 0, 100, 0},
      {"hidden children are left out",
       MuLayout::Vertical,
       {{N, 1, 30, 10, true, {}}, {N, 1, 90, 90, false, {}}, {F, 25, 45, 0, true, {}}},
       100,
       10 + 10 + 25,
       100,
       45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuLayout* l = layout(c.orientation, 10);
    for (const ChildSpec& s : c.children) {
      MuElement* e = fake::leaf(l, nullptr, s.prefW, s.prefH);
      l->setChildLayout(e, s.flags, s.value);
      e->setShown(s.shown);
    }
    bool row = c.orientation == MuLayout::Horizontal;
    // A row's main size is its width and a column's is its height, so the two queries swap with
    // the orientation. In the last case the column needs 10 + 10 + 25 = 45 along, where the fixed
    // child counts with its value 25, and max(30, 45) = 45 across.
    EXPECT_EQ(c.mainSize,
              row ? l->getPreferredWidth(c.askedCross) : l->getPreferredHeight(c.askedCross));
    EXPECT_EQ(c.crossSize,
              row ? l->getPreferredHeight(c.askedMain) : l->getPreferredWidth(c.askedMain));
    dialog->remove(l);
  }
}

// Guards the rounding of shares. A child 10 wide with weight 3 has 10 / 3 pixels per unit of
// weight; rounding that down to 3 would give the child only 9.
TEST_F(BoxLayout, AtItsPreferredSizeEveryStretchingChildGetsItsPreferredSize) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> children;  // preferred width and weight
  } cases[] = {
      {"one child whose size the weight does not divide", {{10, 3}}},
      {"shares that round differently", {{40, 1}, {100, 2}, {10, 3}}},
      {"a weight above the size", {{5, 7}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuLayout* l = layout(MuLayout::Horizontal, 10);
    std::vector<MuElement*> stretching;
    for (const auto& child : c.children) {
      stretching.push_back(fake::leaf(l, nullptr, child.first, 10));
      l->setChildLayout(stretching.back(), S, child.second);
    }
    // The layout gets exactly the width it asked for, the tightest size at which the promise must
    // hold. The check is "at least" because one child can raise the others: if weight 2 of 6 must
    // yield 100, weight 3 yields at least 150 to a child that wanted 10.
    l->setSize(rfb::Point(l->getPreferredWidth(10), 10));
    for (size_t i = 0; i < stretching.size(); i++)
      EXPECT_GE(stretching[i]->getSize().x, c.children[i].first) << "child " << i;
    dialog->remove(l);
  }
}

TEST_F(BoxLayout, WrappingChildrenAreMeasuredAtTheSizeTheyWillGet) {
  MuLayout* row = layout(MuLayout::Horizontal, 10);
  MuElement* label = fake::leaf(row, "label", 50, 10);
  row->setChildLayout(label, F, 50);
  MuElement* text = fake::leaf(row, "text");
  peerOf(text)->setWrappingText(300, 10);
  row->setChildLayout(text, S, 1);
  // The text gets 160 - 50 - 10 = 100 pixels, so it needs three lines.
  EXPECT_EQ(30, row->getPreferredHeight(160));
  // Narrower than the fixed part: the share is 0, never negative.
  row->getPreferredHeight(20);
  // The last width asked of the text shows the share directly: 20 - 50 - 10 would be -40.
  EXPECT_EQ(0, peerOf(text)->widthQueries().back());

  MuLayout* column = layout(MuLayout::Vertical, 0);
  MuElement* para = fake::leaf(column, "para");
  peerOf(para)->setWrappingText(300, 10);
  // A column hands its whole width to the child, so 300 pixels of text at 100 wide make three
  // lines of 10.
  EXPECT_EQ(30, column->getPreferredHeight(100));
}

TEST_F(BoxLayout, AStretchWeightMustBePositive) {
  MuLayout* l = layout(MuLayout::Horizontal, 10);
  MuElement* e = fake::leaf(l, "e", 10, 10);
  // One pattern serves both weights, and it also requires the message to name the element.
  for (int weight : {0, -1})
    EXPECT_DEATH(l->setChildLayout(e, S, weight), "Stretch weight -?[01] for 'e'");
  // Only a stretch value is a divisor of the free space; a fixed value is a plain size, so 0 is
  // accepted there.
  l->setChildLayout(e, F, 0);  // a fixed size of 0 is fine
  l->setChildLayout(e, S | MuLayout::Centre, 1);
}

TEST_F(BoxLayout, StrangersAreRefusedWithBothPaths) {
  MuLayout* l = layout(MuLayout::Horizontal, 10);
  MuElement* outside = fake::leaf(dialog.get(), "outside");
  // The element is a child of the dialog, not of the layout. The pattern is a regular expression,
  // hence the escaped parentheses, and it wants both the failed condition and the readable message
  // with the two names.
  EXPECT_DEATH(l->setChildLayout(outside, F, 1),
               "i != children.end\\(\\).*Element 'outside' is not a child of 'layout'");
  EXPECT_DEATH(l->moveChild(outside, MuLayout::First, nullptr), "i != children.end\\(\\)");
  EXPECT_DEATH(l->addChild(nullptr), "Assertion 'element' failed");
}

TEST_F(BoxLayout, MovingKeepsFlagsAndFindsItsPlace) {
  struct Case {
    int where;
    const char* reference;  // null, or a name; "gone" is removed before the move
    // The names of the children in order after c has been moved; before the move it is "abc".
    const char* order;
  } cases[] = {
      {MuLayout::First, nullptr, "cab"}, {MuLayout::Last, nullptr, "abc"},
      {MuLayout::Before, "b", "acb"},    {MuLayout::After, "a", "acb"},
      {MuLayout::After, "gone", "abc"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.order);
    MuLayout* l = layout(MuLayout::Horizontal, 0);
    MuElement* a = fake::leaf(l, "a", 10, 10);
    MuElement* b = fake::leaf(l, "b", 10, 10);
    MuElement* c = fake::leaf(l, "c", 10, 10);
    // A fixed width of 7 differs from c's natural 10, so the size check below shows whether the
    // move lost the flags.
    l->setChildLayout(c, F, 7);
    MuElement* ref = k.reference ? l->find(k.reference) : nullptr;
    if (k.reference && std::string(k.reference) == "gone") {
      MuElement* gone = fake::leaf(l, "gone");
      l->remove(gone);
      ref = gone;  // dangling on purpose: only compared, never used
    }
    l->setSize(rfb::Point(100, 10));
    // Moving comes after sizing, so the new positions have to come from a layout pass that the
    // move itself causes. With a reference that is no longer a child, c ends up last.
    l->moveChild(c, k.where, ref);
    std::string order;
    for (int i = 0; i < l->getChildCount(); i++) order += l->getChild(i)->getName();
    EXPECT_EQ(k.order, order);
    EXPECT_EQ(7, c->getSize().x);  // still Fixed, and laid out again at its new place
    // Each child ahead of c is 10 wide and the spacing is 0, so c's index times 10 is its
    // position: 0 for "cab", 10 for "acb", 20 for "abc".
    EXPECT_EQ(int(order.find('c')) * 10, c->getPosition().x);
    (void)a, (void)b;
    dialog->remove(l);
  }
}

TEST_F(BoxLayout, ASectionGapIsTheMetricPlusOneSpacing) {
  // Created directly, not through layout(), which would replace the default spacing that this test
  // compares with the metric.
  MuLayout* l = MuLayout::create(dialog.get(), "l", MuLayout::Vertical);
  MuElement* a = fake::leaf(l, "a", 10, 10);
  l->addSectionGap(true);
  MuElement* b = fake::leaf(l, "b", 10, 10);
  l->setSize(rfb::Point(100, 200));
  int sectionGap = metrics[Mui::SectionGap], spacing = metrics[Mui::Spacing];
  // The gap adds a single spacing between its neighbours, not one on either side.
  EXPECT_EQ(a->getSize().y + sectionGap + spacing, b->getPosition().y);
  // b was added after the gap: it stretches over the rest.
  EXPECT_EQ(200 - b->getPosition().y, b->getSize().y);
}

TEST_F(BoxLayout, OverflowNamesTheChildrenPastTheEnd) {
  // Keeps each reported element with its message, so the test can check who was named as well as
  // how often.
  struct Reporter : MuElement::OverflowReporter {
    std::vector<std::pair<MuElement*, std::string>> reports;
    void report(MuElement* e, const char* message) override { reports.push_back({e, message}); }
  } r;
  MuLayout* column = layout(MuLayout::Vertical, 10);
  MuElement* fits = fake::leaf(column, "fits", 10, 40);
  MuElement* past = fake::leaf(column, "past", 10, 62);
  MuElement* hidden = fake::leaf(column, "hidden", 10, 500);
  hidden->setShown(false);
  column->setSize(rfb::Point(100, 100));
  // The children get their extents by hand after the column has its own. "fits" ends at 40, and
  // after the gap of 10 "past" runs from 50 to 112, which is 12 beyond the end. The hidden child
  // is 500 high and must not be reported.
  fits->setSize(rfb::Point(100, 40));
  past->setSize(rfb::Point(100, 62));
  column->checkOverflow(&r);
  ASSERT_EQ(1u, r.reports.size());
  EXPECT_EQ(past, r.reports[0].first);
  EXPECT_EQ("Overflowing V layout by 12 units", r.reports[0].second);

  MuLayout* row = layout(MuLayout::Horizontal, 0);
  MuElement* wide = fake::leaf(row, "wide", 0, 60);
  row->setSize(rfb::Point(30, 50));
  // The row is exceeded along its width, 35 against 30, and the child separately lacks height,
  // since it prefers 60 and has 50. That makes two reports for the same element.
  wide->setSize(rfb::Point(35, 50));
  r.reports.clear();
  row->checkOverflow(&r);
  ASSERT_EQ(2u, r.reports.size());
  EXPECT_EQ("Overflowing H layout by 5 units", r.reports[0].second);
  EXPECT_EQ("Overflowing by 10 units", r.reports[1].second);  // the child's own check
}

TEST_F(BoxLayout, AHiddenSpacerKeepsItsSizeForLater) {
  MuLayout* l = layout(MuLayout::Horizontal, 0);
  MuSpacer* spacer = MuSpacer::create(l, 30, 5);
  // The argument has no influence: a spacer's preferred size is the pair it was created with.
  EXPECT_EQ(30, spacer->getPreferredWidth(999));
  EXPECT_EQ(5, spacer->getPreferredHeight(999));
  l->setSize(rfb::Point(100, 10));
  // Along the row the spacer keeps its 30, while across it is stretched from 5 to the row's height
  // of 10.
  EXPECT_EQ(rfb::Point(30, 10), spacer->getSize());
  spacer->setShown(false);
  // While hidden the size reads as zero, yet the 30 must survive somewhere, because showing the
  // spacer again brings it back without a new setSize on the row.
  EXPECT_EQ(rfb::Point(0, 0), spacer->getSize());
  spacer->setShown(true);
  EXPECT_EQ(rfb::Point(30, 10), spacer->getSize());
  // There is no platform peer to ask, which is why the sizes above are read from the spacer
  // itself.
  EXPECT_EQ(nullptr, spacer->getPeer());
}

}  // namespace
