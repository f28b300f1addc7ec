#include "ui/TableViewDelegate.h"

#import <AppKit/AppKit.h>

#include "plat/LogSrc.h"
#include "ui/mac/logUnhandled.h"

namespace {

plat::LogSrc tableLog("TableViewDelegate");

}  // namespace

@implementation TableViewDelegateOC

- (BOOL)tableView:(NSTableView*)table
    shouldEditTableColumn:(NSTableColumn*)column
                      row:(NSInteger)row {
  return cxx && cxx->shouldEdit(table, column, int(row));
}

- (NSIndexSet*)tableView:(NSTableView*)table
    selectionIndexesForProposedSelection:(NSIndexSet*)proposed {
  if (!cxx) return proposed;
  if ([proposed count] == 0)
    return cxx->allowEmptySelection(table) ? proposed : [table selectedRowIndexes];
  for (NSUInteger row = [proposed firstIndex]; row != NSNotFound;
       row = [proposed indexGreaterThanIndex:row]) {
    if (!cxx->shouldSelectRow(table, int(row))) return [table selectedRowIndexes];
  }
  return proposed;
}

- (BOOL)tableView:(NSTableView*)table shouldSelectRow:(NSInteger)row {
  return !cxx || cxx->shouldSelectRow(table, int(row));
}

- (BOOL)tableView:(NSTableView*)table shouldSelectTableColumn:(NSTableColumn*)column {
  return !cxx || cxx->shouldSelectColumn(table, column);
}

- (void)tableViewSelectionDidChange:(NSNotification*)notification {
  ui::TableViewDelegate* d = cxx;
  if (!d) return;
  NSTableView* table = [notification object];
  ui::logUnhandled(tableLog, [&] { d->selectionChanged(table); });
}

- (void)tableView:(NSTableView*)table
    willDisplayCell:(id)cell
     forTableColumn:(NSTableColumn*)column
                row:(NSInteger)row {
  if (cxx && [cell isKindOfClass:[NSTextFieldCell class]])
    cxx->willDisplayCell(cell, column, int(row));
}

- (NSString*)tableView:(NSTableView*)table
        toolTipForCell:(NSCell*)cell
                  rect:(NSRectPointer)rect
           tableColumn:(NSTableColumn*)column
                   row:(NSInteger)row
         mouseLocation:(NSPoint)location {
  return cxx ? cxx->toolTip(table, column, int(row)) : nil;
}

- (NSInteger)numberOfRowsInTableView:(NSTableView*)table {
  return cxx ? cxx->rowCount(table) : 0;
}

- (id)tableView:(NSTableView*)table
    objectValueForTableColumn:(NSTableColumn*)column
                          row:(NSInteger)row {
  return cxx ? cxx->value(table, column, int(row)) : nil;
}

- (void)tableView:(NSTableView*)table
    setObjectValue:(id)value
    forTableColumn:(NSTableColumn*)column
               row:(NSInteger)row {
  if (cxx) cxx->setValue(table, column, int(row), value);
}

@end

@implementation TableViewDelegateHorOC

- (CGFloat)tableView:(NSTableView*)table heightOfRow:(NSInteger)row {
  return cxx ? cxx->rowHeight(table, int(row)) : [table rowHeight];
}

@end

namespace ui {

TableViewDelegateCxx::TableViewDelegateCxx(TableViewDelegate* delegate, NSTableView* table,
                                           bool variableRowHeight)
    : bridge_(variableRowHeight ? [[TableViewDelegateHorOC alloc] init]
                                : [[TableViewDelegateOC alloc] init]),
      dataSourceOf_(table),
      delegateOf_(table),
      variableRowHeight_(variableRowHeight) {
  bridge_->cxx = delegate;
  [table setDataSource:(id)bridge_];
  [table setDelegate:(id)bridge_];
}

TableViewDelegateCxx::~TableViewDelegateCxx() {
  // Only our own bridge is taken away: the table may have been handed another.
  if (delegateOf_ && [delegateOf_ delegate] == (id)bridge_) [delegateOf_ setDelegate:nil];
  if (dataSourceOf_ && [dataSourceOf_ dataSource] == (id)bridge_) [dataSourceOf_ setDataSource:nil];
  bridge_->cxx = nullptr;
  [bridge_ release];
}

void TableViewDelegateCxx::applyTableRules() {
  NSTableView* table = delegateOf_;
  if (!table || !bridge_->cxx) return;
  [table setAllowsEmptySelection:bridge_->cxx->allowEmptySelection(table) ? YES : NO];
  if (variableRowHeight_ && bridge_->cxx->rowCount(table) > 0)
    [table setRowHeight:bridge_->cxx->rowHeight(table, 0)];
}

}  // namespace ui
