#include "ui/TableViewDelegate.h"

#import <AppKit/AppKit.h>

#include "plat/LogSrc.h"
#include "ui/mac/logUnhandled.h"

namespace {

plat::LogSrc tableLog("TableViewDelegate");

// The selection rule on a proposal: empty only when allowed, otherwise every row accepted.
bool acceptsWhole(ui::TableViewDelegate* d, NSTableView* table, NSIndexSet* proposed) {
  if ([proposed count] == 0) return d->allowEmptySelection(table);
  for (NSUInteger row = [proposed firstIndex]; row != NSNotFound;
       row = [proposed indexGreaterThanIndex:row]) {
    if (!d->shouldSelectRow(table, int(row))) return false;
  }
  return true;
}

// Where a key that moved the selection onto a refused row goes on looking: the way
// the key moves, else away from the row it came from.
int keyDirection(NSEvent* key, NSUInteger from, NSUInteger to) {
  NSString* chars = [key charactersIgnoringModifiers];
  unichar c = [chars length] ? [chars characterAtIndex:0] : 0;
  if (c == NSUpArrowFunctionKey || c == NSPageUpFunctionKey || c == NSEndFunctionKey) return -1;
  if (c == NSDownArrowFunctionKey || c == NSPageDownFunctionKey || c == NSHomeFunctionKey) return 1;
  return from != NSNotFound && from > to ? -1 : 1;
}

}  // namespace

@interface TableViewDelegateOC ()
- (NSIndexSet*)settle:(NSIndexSet*)proposed inTable:(NSTableView*)table;
- (BOOL)handlingKey;
@end

@implementation TableViewDelegateOC

- (BOOL)tableView:(NSTableView*)table
    shouldEditTableColumn:(NSTableColumn*)column
                      row:(NSInteger)row {
  return cxx && cxx->shouldEdit(table, column, int(row));
}

- (NSIndexSet*)tableView:(NSTableView*)table
    selectionIndexesForProposedSelection:(NSIndexSet*)proposed {
  if (!cxx || acceptsWhole(cxx, table, proposed)) return proposed;
  return [table selectedRowIndexes];
}

// GNUstep asks row by row and leaves refused rows out of a multi-row proposal, and its
// keys keep a refused row as the selected one: there every row is let through and the
// change judged whole when the table reports it. A single-selection click asks about
// the one row it proposes, which is the whole answer.
- (BOOL)tableView:(NSTableView*)table shouldSelectRow:(NSInteger)row {
  if (!cxx || [table allowsMultipleSelection] || [self handlingKey]) return YES;
  return cxx->shouldSelectRow(table, int(row));
}

- (BOOL)tableView:(NSTableView*)table shouldSelectTableColumn:(NSTableColumn*)column {
  return !cxx || cxx->shouldSelectColumn(table, column);
}

- (void)tableViewSelectionDidChange:(NSNotification*)notification {
  ui::TableViewDelegate* d = cxx;
  if (!d || settling_) return;
  NSTableView* table = [notification object];
  NSIndexSet* proposed = [[[table selectedRowIndexes] copy] autorelease];
  if (!acceptsWhole(d, table, proposed)) {
    NSIndexSet* answer = [self settle:proposed inTable:table];
    settling_ = YES;
    [table selectRowIndexes:answer byExtendingSelection:NO];
    settling_ = NO;
    if ([answer count]) [table scrollRowToVisible:NSInteger([answer lastIndex])];
    // Back where it was: for the owner nothing changed.
    if ([answer isEqualToIndexSet:accepted_ ? accepted_ : [NSIndexSet indexSet]]) return;
    proposed = answer;
  }
  [accepted_ release];
  accepted_ = [proposed retain];
  ui::logUnhandled(tableLog, [&] { d->selectionChanged(table); });
}

// A refused change goes back to the last accepted selection (what of it the table
// still has), except that a key moving a single selection goes on to the next row that
// may be selected, when there is one.
- (NSIndexSet*)settle:(NSIndexSet*)proposed inTable:(NSTableView*)table {
  NSInteger rows = [table numberOfRows];
  NSUInteger from = accepted_ ? [accepted_ lastIndex] : NSUInteger(NSNotFound);
  if ([self handlingKey] && [proposed count] == 1 && (!accepted_ || [accepted_ count] <= 1)) {
    int step = keyDirection(key_, from, [proposed firstIndex]);
    for (NSInteger row = NSInteger([proposed firstIndex]) + step; row >= 0 && row < rows;
         row += step) {
      if (cxx->shouldSelectRow(table, int(row))) return [NSIndexSet indexSetWithIndex:row];
    }
  }
  NSMutableIndexSet* back = [NSMutableIndexSet indexSet];
  if (accepted_) [back addIndexes:accepted_];
  if (rows >= 0) [back removeIndexesInRange:NSMakeRange(NSUInteger(rows), NSNotFound - rows)];
  return back;
}

- (BOOL)handlingKey {
  return key_ && [key_ type] == NSKeyDown;
}

- (NSEvent*)exchangeKey:(NSEvent*)key {
  NSEvent* previous = key_;
  key_ = [key retain];
  return [previous autorelease];
}

- (void)dealloc {
  [accepted_ release];
  [key_ release];
  [super dealloc];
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

namespace {

// Tells the table's bridge of the key for as long as the table handles it, also when
// an exception passes; keeps the bridge while the key may take its owner away.
class KeyScope {
public:
  KeyScope(id delegate, NSEvent* key)
      : bridge_([delegate isKindOfClass:[TableViewDelegateOC class]] ? [delegate retain] : nil),
        previous_([[bridge_ exchangeKey:key] retain]) {}
  ~KeyScope() {
    [bridge_ exchangeKey:previous_];
    [previous_ release];
    [bridge_ release];
  }
  KeyScope(const KeyScope&) = delete;
  KeyScope& operator=(const KeyScope&) = delete;

private:
  TableViewDelegateOC* bridge_;
  NSEvent* previous_;
};

}  // namespace

@implementation TableViewOC

- (void)keyDown:(NSEvent*)event {
  KeyScope scope([self delegate], event);
  [super keyDown:event];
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
