// The Cocoa list: a table view in a scroll view, its data source, delegate and action
// target. Objective-C++ only.
#ifndef MUI_MAC_MULISTMAC_H
#define MUI_MAC_MULISTMAC_H

#ifdef __OBJC__
#include <memory>
#include <vector>

#include "mui/MuList.h"
#include "ui/ActionCxx.h"
#include "ui/TableViewDelegate.h"

@class NSScrollView;
@class NSTableColumn;
@class NSTableView;

namespace mui {

class MuListMac : public MuList, public ui::TableViewDelegate, public ui::ActionCallback {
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

  // Sizes the columns for the list's width: automatic ones share what the others leave
  // (unless they follow their content), a last column of width 0 takes the rest.
  void sizeColumns();
  void distributeColumnWidths();
  // Fits the automatic columns to their widest texts, then sizes the columns.
  void fitColumnsToContent();

  NSTableView* tableView() const { return table_; }
  NSScrollView* scrollView() const { return scroll_; }

private:
  bool automatic(int position) const;
  // The last column, a text column of requested width 0, which the table sizes.
  bool fillsTheRest(int position) const;
  double availableWidth() const;
  static void fixWidth(NSTableColumn* column, double width);
  void fillRemainingWidth();
  // Widest single-line width of the column's texts.
  double contentWidth(int position);
  double measureCell(int row, int position);
  // Forgets the measured widths when what they were measured with has changed.
  void checkMeasuredWith();
  void cellChanged(int row, int position);
  void reload();
  void followReload();
  bool updating() const { return updates_ > 0; }

  NSScrollView* scroll_;
  NSTableView* table_;
  std::unique_ptr<ui::TableViewDelegateCxx> tableBridge_;
  std::unique_ptr<ui::ActionCxx> actionBridge_;
  float rowHeight_;
  std::vector<int> requestedWidths_;
  bool selecting_;
  bool sizingColumns_;

  // The measured width of every cell, by column and row (kUnmeasured when not
  // measured), and each column's widest when known: a changed cell is measured
  // once instead of every cell on every fit and preferred width.
  std::vector<std::vector<double>> cellWidths_;
  std::vector<double> widest_;
  std::vector<bool> widestKnown_;
  float measuredHeight_;
  float measuredPadding_;

  // An update in progress: its depth, what the table is to be told at its end,
  // and the selection and scroll target that select and showRow asked for.
  int updates_;
  bool reloadPending_;
  bool redrawPending_;
  int pendingSelection_;
  int pendingScroll_;
};

}  // namespace mui
#endif

#endif
