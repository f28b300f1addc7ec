// The data source and delegate of an AppKit table view, forwarded to a C++
// interface through a bridge object that the holder attaches and detaches.
#ifndef UI_TABLEVIEWDELEGATE_H
#define UI_TABLEVIEWDELEGATE_H

#ifdef __OBJC__
#import <AppKit/NSTableView.h>
#import <Foundation/NSObject.h>

@class NSArray;
@class NSEvent;
@class NSIndexSet;
@class NSString;
@class NSTableColumn;
@class NSTableView;
@class NSTextFieldCell;
@class TableViewDelegateOC;

namespace ui {

class TableViewDelegate {
public:
  virtual ~TableViewDelegate() {}
  virtual double rowHeight(NSTableView* table, int row) = 0;
  virtual bool shouldEdit(NSTableView* table, NSTableColumn* column, int row) = 0;
  virtual bool shouldSelectRow(NSTableView* table, int row) = 0;
  virtual bool allowEmptySelection(NSTableView* table) = 0;
  virtual bool shouldSelectColumn(NSTableView* table, NSTableColumn* column) = 0;
  virtual void selectionChanged(NSTableView* table) = 0;
  virtual NSString* toolTip(NSTableView* table, NSTableColumn* column, int row) = 0;
  virtual int rowCount(NSTableView* table) = 0;
  virtual id value(NSTableView* table, NSTableColumn* column, int row) = 0;
  virtual void setValue(NSTableView* table, NSTableColumn* column, int row, id value) = 0;
  virtual void willDisplayCell(NSTextFieldCell* cell, NSTableColumn* column, int row) = 0;
};

class TableViewDelegateCxx {
public:
  // Becomes table's data source, then its delegate (nothing for a null table).
  // With variableRowHeight the bridge also answers row heights.
  TableViewDelegateCxx(TableViewDelegate* delegate, NSTableView* table, bool variableRowHeight);
  ~TableViewDelegateCxx();
  TableViewDelegateCxx(const TableViewDelegateCxx&) = delete;
  TableViewDelegateCxx& operator=(const TableViewDelegateCxx&) = delete;

  // GNUstep never asks for the proposed selection as a whole (the bridge judges
  // each change once the table reports it) nor for row heights: this sets the table's
  // empty-selection flag from the delegate's rule and, with variable row heights, the first row's
  // height for all rows. Call once the delegate is fully made and whenever its answers change.
  void applyTableRules();

  TableViewDelegateOC* bridge() const { return bridge_; }

private:
  TableViewDelegateOC* bridge_;
  NSTableView* dataSourceOf_;
  NSTableView* delegateOf_;
  bool variableRowHeight_;
};

}  // namespace ui

@interface TableViewDelegateOC : NSObject {
@public
  ui::TableViewDelegate* cxx;
@private
  // The last selection the rule let stand, where a refused change goes back to.
  NSIndexSet* accepted_;
  BOOL settling_;
  // The key the table is handling, told by the table itself.
  NSEvent* key_;
}
// The selection rule: the proposal as a whole, or the table's current selection.
- (NSIndexSet*)tableView:(NSTableView*)table
    selectionIndexesForProposedSelection:(NSIndexSet*)proposed;
// The key event the table is handling (nil when none); answers the one it replaces.
- (NSEvent*)exchangeKey:(NSEvent*)key;
@end

@interface TableViewDelegateHorOC : TableViewDelegateOC
@end

// A table that tells its delegate bridge which key it handles, however the key was
// delivered (the application's current event is another one when a key is handed to
// the window or the table directly): the selection rule passes over refused rows in
// the key's direction. Tables judged by the bridge are of this class.
@interface TableViewOC : NSTableView
@end
#endif

#endif
