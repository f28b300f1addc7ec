// The Cocoa list: the bridge between the list and its table view in a scroll view, as
// the table's data source, delegate and action target. Objective-C++ only.
#ifndef MUI_MAC_MULISTMAC_H
#define MUI_MAC_MULISTMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/ListCellWidths.h"
#include "mui/ListColumnSizing.h"
#include "mui/ListUpdate.h"
#include "mui/MuList.h"
#include "ui/ActionCxx.h"
#include "ui/TableViewDelegate.h"

@class NSScrollView;
@class NSTableColumn;
@class NSTableView;

namespace mui {

class MuListMac : public MuList,
                  public ui::TableViewDelegate,
                  public ui::ActionCallback,
                  private ListColumnSizing::Table,
                  private ListCellWidths::Measure {
public:
  // The muListFactory hook.
  static MuList* factory(MuContainer* parent, const char* name, int flags, Callback* callback);

  MuListMac(MuContainer* parent, const char* name, int flags, Callback* callback);
  ~MuListMac() override;

  void select(int row) override;
  int getSelected() override;
  void addColumn(int itemId, int type, const char* title, int width) override;
  void insertRow(int row) override;
  void removeRow(int row) override;
  void clear() override;
  bool setCell(int row, int columnId, const char* text) override;
  void showRow(int row) override;
  void redrawRow(int row) override;
  void beginUpdate() override;
  void endUpdate() override;

  void setSize(const rfb::Point& size) override;
  // The table inside the scroll view takes the keyboard focus.
  void setFocus() override;
  bool hasFocus() override;
  int getPreferredWidth(int height) override;

  double rowHeight(NSTableView* table, int row) override;
  bool shouldEdit(NSTableView* table, NSTableColumn* column, int row) override;
  bool shouldSelectRow(NSTableView* table, int row) override;
  bool allowEmptySelection(NSTableView* table) override;
  bool shouldSelectColumn(NSTableView* table, NSTableColumn* column) override;
  void selectionChanged(NSTableView* table) override;
  NSString* toolTip(NSTableView* table, NSTableColumn* column, int row) override;
  int rowCount(NSTableView* table) override;
  id value(NSTableView* table, NSTableColumn* column, int row) override;
  void setValue(NSTableView* table, NSTableColumn* column, int row, id value) override;
  void willDisplayCell(NSTextFieldCell* cell, NSTableColumn* column, int row) override;

  void action(id sender) override;
  void doubleAction(id sender) override;

  // Sizes the columns for the list's width (see ListColumnSizing).
  void sizeColumns() { columnSizing_.sizeColumns(); }
  // Fits the automatic columns to their widest texts, then sizes the columns.
  void fitColumnsToContent() { columnSizing_.fitToContent(); }

  NSTableView* tableView() const { return table_; }
  NSScrollView* scrollView() const { return scroll_; }

private:
  // The table as the column sizing measures and sizes it.
  double availableWidth() override;
  double columnWidth(int position) override;
  double minColumnWidth(int position) override;
  void setColumnWidth(int position, double width) override;
  void fixColumnWidth(int position, double width) override;
  double contentWidth(int position) override;

  double measureCell(int row, int position) override;
  const char* cellText(int row, int position) override { return getCell(row, position); }
  void measureWith();
  // A row in the list that the callback lets the user select.
  bool selectable(int row);
  ListUpdate::Geometry geometry() const;
  void reload();

  NSScrollView* scroll_;
  NSTableView* table_;
  std::unique_ptr<ui::TableViewDelegateCxx> tableBridge_;
  std::unique_ptr<ui::ActionCxx> actionBridge_;
  float rowHeight_;
  bool selecting_;
  ListColumnSizing columnSizing_;
  ListCellWidths cellWidths_;
  ListUpdate update_;
};

}  // namespace mui
#endif

#endif
