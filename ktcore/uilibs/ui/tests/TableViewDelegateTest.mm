#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CocoaFixture.h"
#include "testing/LogCapture.h"
#include "plat/Exception.h"
#include "testing/gui/RealInput.h"
#include "ui/TableViewDelegate.h"

using kttest::LogCapture;
using xwindow::XInput;

@interface KtDoubleClickTarget : NSObject {
@public
  int clicks;
  NSInteger row;
}
- (void)doubleClicked:(id)sender;
@end

@implementation KtDoubleClickTarget
- (void)doubleClicked:(id)sender {
  clicks++;
  row = [sender clickedRow];
}
@end

namespace {

// Rows named "row N"; the refused rows cannot be selected.
struct Rows : ui::TableViewDelegate {
  double rowHeight(NSTableView*, int row) override { return 20 + row; }
  bool shouldEdit(NSTableView*, NSTableColumn*, int) override { return false; }
  bool shouldSelectRow(NSTableView*, int row) override {
    asked.push_back(row);
    return refused.count(row) == 0;
  }
  bool allowEmptySelection(NSTableView*) override { return allowEmpty; }
  bool shouldSelectColumn(NSTableView*, NSTableColumn*) override { return false; }
  void selectionChanged(NSTableView* table) override {
    selections.push_back(int([table selectedRow]));
    if (throwOnChange) throw plat::Exception("selection failed");
  }
  NSString* toolTip(NSTableView*, NSTableColumn*, int) override { return @"tip"; }
  int rowCount(NSTableView*) override { return count; }
  id value(NSTableView*, NSTableColumn*, int row) override {
    return [NSString stringWithFormat:@"row %d", row];
  }
  void setValue(NSTableView*, NSTableColumn*, int, id) override {}
  void willDisplayCell(NSTextFieldCell*, NSTableColumn*, int row) override {
    displayed.push_back(row);
  }

  int count = 10;
  bool allowEmpty = false;
  bool throwOnChange = false;
  std::set<int> refused;
  std::vector<int> asked, selections, displayed;
};

class TableViewDelegateTest : public ::testing::Test {
protected:
  void SetUp() override {
    window_ = uitest::makeWindow(200, 200);
    table_ = [[TableViewOC alloc] initWithFrame:NSMakeRect(0, 0, 200, 200)];
    NSTableColumn* column = [[NSTableColumn alloc] initWithIdentifier:@"name"];
    [column setWidth:180];
    [table_ addTableColumn:column];
    [column release];
    [table_ setHeaderView:nil];
    [table_ setRowHeight:16];
    [[window_ contentView] addSubview:table_];
  }
  void TearDown() override {
    [table_ removeFromSuperview];
    [table_ release];
    [window_ close];
    [window_ release];
  }
  // The middle of a row in the table's coordinates (the table is flipped).
  NSPoint rowPoint(int row) {
    NSRect r = [table_ rectOfRow:row];
    return NSMakePoint(NSMidX(r), NSMidY(r));
  }
  NSIndexSet* indexes(std::vector<int> rows) {
    NSMutableIndexSet* set = [NSMutableIndexSet indexSet];
    for (int r : rows) [set addIndex:NSUInteger(r)];
    return set;
  }

  NSWindow* window_;
  NSTableView* table_;
  Rows rows_;
};

TEST_F(TableViewDelegateTest, ClickSelectsAndReportsDoubleClickReachesTheAction) {
  ui::TableViewDelegateCxx holder(&rows_, table_, false);
  [table_ reloadData];
  EXPECT_EQ(10, [table_ numberOfRows]);
  KtDoubleClickTarget* target = [[KtDoubleClickTarget alloc] init];
  [table_ setTarget:target];
  [table_ setDoubleAction:@selector(doubleClicked:)];

  uitest::click(table_, rowPoint(3), 1);
  EXPECT_EQ(3, [table_ selectedRow]);
  EXPECT_EQ((std::vector<int>{3}), rows_.selections);
  uitest::click(table_, rowPoint(3), 2);
  EXPECT_EQ(1, target->clicks);
  EXPECT_EQ(3, target->row);
  // A refused row is not selected.
  rows_.refused = {5};
  uitest::click(table_, rowPoint(5), 1);
  EXPECT_EQ(3, [table_ selectedRow]);
  [table_ setTarget:nil];
  [target release];
}

TEST_F(TableViewDelegateTest, SelectionRuleTakesTheProposalWholeOrKeepsTheSelection) {
  ui::TableViewDelegateCxx holder(&rows_, table_, false);
  [table_ reloadData];
  [table_ setAllowsMultipleSelection:YES];
  [table_ selectRowIndexes:indexes({1}) byExtendingSelection:NO];
  struct Case {
    const char* name;
    std::vector<int> proposed;
    std::set<int> refused;
    bool allowEmpty;
    std::vector<int> result, asked;
  } cases[] = {
      {"all accepted", {2, 5, 7}, {}, false, {2, 5, 7}, {2, 5, 7}},
      {"one refused keeps the selection", {2, 5, 7}, {5}, false, {1}, {2, 5}},
      {"empty refused", {}, {}, false, {1}, {}},
      {"empty allowed", {}, {}, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows_.refused = c.refused;
    rows_.allowEmpty = c.allowEmpty;
    rows_.asked.clear();
    NSIndexSet* got = [holder.bridge() tableView:table_
            selectionIndexesForProposedSelection:indexes(c.proposed)];
    EXPECT_TRUE([got isEqualToIndexSet:indexes(c.result)]);
    EXPECT_EQ(c.asked, rows_.asked);
  }
}

// GNUstep asks row by row and leaves refused rows out of what a click proposes; the
// proposal is taken whole or the selection stays. Its shift-click adds the clicked row,
// its control-click extends the selection to it.
TEST_F(TableViewDelegateTest, RealMultiRowClicksTakeTheProposalWholeOrLeaveTheSelection) {
  ASSERT_TRUE(kttest::realInput().ok());
  ui::TableViewDelegateCxx holder(&rows_, table_, false);
  [table_ reloadData];
  [table_ setAllowsMultipleSelection:YES];
  rows_.refused = {5};
  struct Case {
    const char* name;
    int row;
    unsigned modifiers;
    std::vector<int> result;
  } cases[] = {
      {"range onto the refused row", 5, XInput::Control, {2}},
      {"range over the refused row", 7, XInput::Control, {2}},
      {"range short of it", 4, XInput::Control, {2, 3, 4}},
      {"one row added", 7, XInput::Shift, {2, 7}},
      {"the refused row added", 5, XInput::Shift, {2}},
      {"plain click on the refused row", 5, 0, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    [table_ selectRowIndexes:indexes({2}) byExtendingSelection:NO];
    rows_.selections.clear();
    kttest::realClick(table_, rowPoint(c.row), c.modifiers);
    EXPECT_TRUE([[table_ selectedRowIndexes] isEqualToIndexSet:indexes(c.result)]);
    EXPECT_EQ(c.result == std::vector<int>{2} ? 0u : 1u, rows_.selections.size());
  }

  // A drag from row 3 over the refused row.
  [table_ selectRowIndexes:indexes({2}) byExtendingSelection:NO];
  rows_.selections.clear();
  NSPoint from = kttest::rootPoint(table_, rowPoint(3));
  NSPoint to = kttest::rootPoint(table_, rowPoint(7));
  XInput& input = kttest::realInput();
  kttest::warmUpPointer();
  // All sent before the table takes the press: its tracking loop runs until the release.
  input.moveTo(int(from.x), int(from.y));
  input.press(1);
  input.moveTo(int(from.x), int(from.y + (to.y - from.y) / 2));
  input.moveTo(int(to.x), int(to.y));
  input.release(1);
  kttest::takeRealInput();
  EXPECT_TRUE([[table_ selectedRowIndexes] isEqualToIndexSet:indexes({2})]);
  EXPECT_TRUE(rows_.selections.empty());
}

// GNUstep's keys select a refused row without asking; they go on to the next row that
// may be selected, or the selection stays.
TEST_F(TableViewDelegateTest, RealKeysPassOverRefusedRows) {
  ASSERT_TRUE(kttest::realInput().ok());
  ui::TableViewDelegateCxx holder(&rows_, table_, false);
  [table_ reloadData];
  rows_.refused = {0, 5, 9};
  kttest::realClick(table_, rowPoint(4));
  ASSERT_EQ(4, [table_ selectedRow]);
  kttest::focusWindow(window_);
  [window_ makeFirstResponder:table_];
  struct Step {
    const char* key;
    int row;
    bool reported;
  } steps[] = {
      {"Down", 6, true},
      {"Up", 4, true},
      {"End", 8, true},
      {"Down", 8, false},
      {"Home", 1, true},
      {"Up", 1, false},
      // A page lands on the last row, which is refused, with none after it.
      {"Page_Down", 1, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    rows_.selections.clear();
    ASSERT_TRUE(kttest::realInput().key(s.key));
    kttest::takeRealInput();
    EXPECT_EQ(s.row, [table_ selectedRow]);
    EXPECT_TRUE([[table_ selectedRowIndexes] isEqualToIndexSet:indexes({s.row})]);
    EXPECT_EQ(s.reported ? std::vector<int>{s.row} : std::vector<int>{}, rows_.selections);
  }
}

TEST_F(TableViewDelegateTest, TableRulesReachTheTable) {
  ui::TableViewDelegateCxx holder(&rows_, table_, true);
  [table_ reloadData];
  rows_.allowEmpty = false;
  holder.applyTableRules();
  EXPECT_FALSE([table_ allowsEmptySelection]);
  EXPECT_EQ(20.0, [table_ rowHeight]);
  [table_ selectRowIndexes:indexes({2}) byExtendingSelection:NO];
  [table_ deselectAll:nil];
  EXPECT_EQ(2, [table_ selectedRow]);
  rows_.allowEmpty = true;
  holder.applyTableRules();
  [table_ deselectAll:nil];
  EXPECT_EQ(-1, [table_ selectedRow]);
}

TEST_F(TableViewDelegateTest, OnlyTextCellsReachWillDisplayCell) {
  ui::TableViewDelegateCxx holder(&rows_, table_, false);
  NSTableColumn* column = [[table_ tableColumns] objectAtIndex:0];
  NSImageCell* image = [[NSImageCell alloc] init];
  NSTextFieldCell* text = [[NSTextFieldCell alloc] init];
  [(id)holder.bridge() tableView:table_ willDisplayCell:image forTableColumn:column row:1];
  [(id)holder.bridge() tableView:table_ willDisplayCell:text forTableColumn:column row:2];
  EXPECT_EQ((std::vector<int>{2}), rows_.displayed);
  [image release];
  [text release];
}

TEST_F(TableViewDelegateTest, ExceptionOfSelectionChangeIsLogged) {
  kttest::LogCapture log({"TableViewDelegate"});
  ui::TableViewDelegateCxx holder(&rows_, table_, false);
  [table_ reloadData];
  rows_.throwOnChange = true;
  [table_ selectRowIndexes:indexes({4}) byExtendingSelection:NO];
  EXPECT_EQ(4, [table_ selectedRow]);
  ASSERT_EQ(1u, log.lines.size());
  EXPECT_EQ("0 TableViewDelegate: Unhandled exception: selection failed", log.lines[0]);
}

TEST_F(TableViewDelegateTest, TableThatOutlivesItsOwnerCallsNothing) {
  Rows* owner = new Rows;
  TableViewDelegateOC* bridge;
  {
    ui::TableViewDelegateCxx holder(owner, table_, true);
    bridge = [holder.bridge() retain];
    [table_ reloadData];
    EXPECT_EQ((id)bridge, [table_ delegate]);
  }
  delete owner;
  EXPECT_EQ(nil, [table_ delegate]);
  EXPECT_EQ(nil, [table_ dataSource]);
  // A message AppKit still had in flight finds no owner.
  EXPECT_EQ(0, [(id)bridge numberOfRowsInTableView:table_]);
  EXPECT_TRUE([(id)bridge tableView:table_ shouldSelectRow:1]);
  [bridge release];
}

}  // namespace
