#include "mui/mac/MuListMac.h"

#import <AppKit/AppKit.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "mui/MuDialog.h"
#include "mui/Mui.h"
#include "mui/mac/ListViews.h"
#include "mui/mac/MuCommonMac.h"
#include "os/nsUtil.h"
#include "plat/ScopedFlag.h"
#include "ui/AttrString.h"
#include "ui/NamedImageMac.h"
#include "ui/SysColorsMac.h"
#include "ui/TextMetrics.h"
#include "ui/controlText.h"
#include "ui/viewUtil.h"

namespace mui {

namespace {

const int kPreferredWidthBase = 8;
const int kIconRowExtra = 4;
// GNUstep's table is one pixel taller than its rows, for the last grid line.
const double kLastGridLine = 1;

int iconWidth() { return metrics[Mui::IconColumnWidth]; }

// GNUstep's column keeps resizing whatever its resizing mask says: only this stops it.
void fixWidth(NSTableColumn* column, double width) {
  [column setWidth:width];
  [column setResizingMask:0];
  [column setResizable:NO];
}

}  // namespace

MuList* MuListMac::factory(MuContainer* parent, const char* name, int flags, Callback* callback) {
  return new MuListMac(parent, name, flags, callback);
}

MuListMac::MuListMac(MuContainer* parent, const char* name, int flags, Callback* callback)
    : MuList(parent, name, flags, callback),
      scroll_([[ListScrollViewOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]),
      table_([[ListTableViewOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]),
      rowHeight_(0),
      selecting_(false),
      columnSizing_(this, (flags & FitContent) != 0),
      cellWidths_(this) {
  // GNUstep clips every view's drawing to its visible rectangle: nothing to switch on.
  tableBridge_.reset(new ui::TableViewDelegateCxx(this, table_, true));
  actionBridge_.reset(new ui::ActionCxx(this, table_));
  rowHeight_ = [table_ rowHeight];
  [table_ setDoubleAction:@selector(doubleClick:)];
  [scroll_ setBorderType:NSBezelBorder];
  // Before the table joins the scroll view, which would keep the header it tiles in.
  if (!(flags & ShowHeader)) [table_ setHeaderView:nil];
  [scroll_ setDocumentView:table_];
  tableBridge_->applyTableRules();
  setPeer(new MuCommonMac(this, scroll_, rfb::Point(), rfb::Point()));
  ((ListTableViewOC*)table_)->cxx = this;
}

MuListMac::~MuListMac() {
  ((ListTableViewOC*)table_)->cxx = nullptr;
  actionBridge_.reset();
  // GNUstep's table without columns raises when its data source goes; one column, never
  // shown, keeps a list that got none from ending the process.
  if ([[table_ tableColumns] count] == 0) {
    NSTableColumn* column = [[NSTableColumn alloc] initWithIdentifier:@"-1"];
    [table_ addTableColumn:column];
    [column release];
  }
  tableBridge_.reset();
  [scroll_ setDocumentView:nil];
  [scroll_ release];
  [table_ release];
}

double MuListMac::availableWidth() {
  NSClipView* content = [scroll_ contentView];
  return content ? [content bounds].size.width : 0;
}

double MuListMac::columnWidth(int position) {
  return [[[table_ tableColumns] objectAtIndex:position] width];
}

double MuListMac::minColumnWidth(int position) {
  return [[[table_ tableColumns] objectAtIndex:position] minWidth];
}

void MuListMac::setColumnWidth(int position, double width) {
  [[[table_ tableColumns] objectAtIndex:position] setWidth:width];
}

void MuListMac::fixColumnWidth(int position, double width) {
  fixWidth([[table_ tableColumns] objectAtIndex:position], width);
}

double MuListMac::contentWidth(int position) {
  measureWith();
  return cellWidths_.widest(position);
}

double MuListMac::measureCell(int row, int position) {
  ui::TextMetrics metrics(ui::TextMetrics::kControlsBehaviour);
  ui::AttrString text(getCell(row, position), true);
  if (!text.get()) return 0;
  return metrics.sizeForHeight(text.get(), rowHeight_, ui::TextMetrics::kPaddingUnchanged).width;
}

void MuListMac::measureWith() {
  cellWidths_.measureWith(rowHeight_, ui::TextMetrics(ui::TextMetrics::kControlsBehaviour)
                                          .effectivePadding(ui::TextMetrics::kPaddingUnchanged));
}

ListUpdate::Geometry MuListMac::geometry() const {
  NSClipView* clip = [scroll_ contentView];
  NSRect bounds = [clip bounds], seen = [clip visibleRect];
  return ListUpdate::Geometry{[table_ rowHeight],
                              kLastGridLine,
                              bounds.size.height,
                              seen.origin.y - bounds.origin.y,
                              seen.size.height};
}

void MuListMac::reload() {
  if (update_.active()) {
    bool changed = update_.reload(getRowCount(), allowEmptySelection(table_));
    if (changed && !selecting_ && getRowCount() > 0) notifyObservers(this, ValueChanged);
    return;
  }
  tableBridge_->applyTableRules();
  [table_ reloadData];
}

bool MuListMac::selectable(int row) {
  Callback* cb = getCallback();
  return row >= 0 && row < getRowCount() && (!cb || cb->canSelectRow(this, row));
}

void MuListMac::select(int row) {
  if (update_.active()) {
    update_.select(selectable(row) ? row : -1, getRowCount(), geometry());
    return;
  }
  {
    plat::ScopedFlag scope(selecting_);
    // GNUstep's deselectAll: obeys the empty-selection flag, which selecting lifts.
    tableBridge_->applyTableRules();
    if (selectable(row)) {
      [table_ selectRowIndexes:[NSIndexSet indexSetWithIndex:row] byExtendingSelection:NO];
      [table_ scrollRowToVisible:row];
    } else {
      [table_ deselectAll:nil];
    }
  }
  tableBridge_->applyTableRules();
}

int MuListMac::getSelected() {
  return update_.active() ? update_.selection() : int([table_ selectedRow]);
}

void MuListMac::addColumn(int id, int type, const char* title, int width) {
  int position = int(columns().size());
  MuList::addColumn(id, type, title, width);
  NSTableColumn* column =
      [[NSTableColumn alloc] initWithIdentifier:[[NSNumber numberWithInt:position] stringValue]];
  ui::setControlText([column headerCell], title);
  if (type != ImageColumn) {
    if (width > 0) fixWidth(column, width);
    TextFieldCellOC* cell = [[TextFieldCellOC alloc] initTextCell:@""];
    [cell setLineBreakMode:NSLineBreakByTruncatingTail];
    [column setDataCell:cell];
    [cell release];
  } else {
    NSImageCell* cell = [[NSImageCell alloc] initImageCell:nil];
    [cell setImageScaling:NSImageScaleNone];
    [column setDataCell:cell];
    [cell release];
    fixWidth(column, iconWidth());
    // A cell is the row less the intercell spacing: the icon must fit that.
    if (iconWidth() + [table_ intercellSpacing].height > rowHeight_) {
      rowHeight_ = iconWidth() + kIconRowExtra;
      [table_ setRowHeight:rowHeight_];
    }
    width = iconWidth();
  }
  [table_ addTableColumn:column];
  [column release];
  columnSizing_.addColumn(type == TextColumn, width);
  cellWidths_.addColumn(getRowCount());
}

void MuListMac::insertRow(int row) {
  if (row < 0 || row > getRowCount()) row = getRowCount();
  MuList::insertRow(row);
  cellWidths_.insertRow(row);
  reload();
}

void MuListMac::removeRow(int row) {
  if (row >= 0 && row < getRowCount()) cellWidths_.removeRow(row);
  MuList::removeRow(row);
  reload();
}

void MuListMac::clear() {
  // While the rows are there: it keeps their widths by text.
  cellWidths_.clear();
  MuList::clear();
  reload();
}

bool MuListMac::setCell(int row, int columnId, const char* text) {
  CellChange change = storeCell(row, columnId, text);
  if (change == NoCell) return false;
  int position = columnIndex(columnId);
  if (change == Changed && columns()[position].type != ImageColumn) {
    measureWith();
    cellWidths_.cellChanged(row, position);
  }
  redrawRow(row);
  // Cheap with the widths kept: the changed cell alone was measured. In an update once at
  // its end: each fit asks the table for its columns, thousands of times in a long load.
  if (getFlags() & FitContent) {
    if (update_.active())
      update_.fit();
    else
      fitColumnsToContent();
  }
  return true;
}

void MuListMac::showRow(int row) {
  if (update_.active())
    update_.showRow(row, getRowCount(), geometry());
  else
    [table_ scrollRowToVisible:row];
}

void MuListMac::redrawRow(int row) {
  if (row < 0)
    reload();
  else if (update_.active())
    update_.redraw();
  else
    [table_ setNeedsDisplayInRect:[table_ rectOfRow:row]];
}

void MuListMac::beginUpdate() {
  update_.begin(int([table_ selectedRow]), [[scroll_ contentView] bounds].origin.y);
}

// The table hears of the update's changes in the order they would have come: rows,
// then where it scrolled and what it selected.
void MuListMac::endUpdate() {
  if (!update_.end()) return;
  // Within the rows as the reloads left the view, before the fit or the reload may add
  // a scroller.
  double scrolledTo = update_.scrolledTo(geometry());
  // Before the reload, as the last change's own fit came.
  if (update_.fitPending()) fitColumnsToContent();
  {
    plat::ScopedFlag scope(selecting_);
    // Lets the table take no selection while it reloads, as select does.
    tableBridge_->applyTableRules();
    if (update_.reloadPending())
      [table_ reloadData];
    else if (update_.redrawPending())
      [table_ setNeedsDisplay:YES];
    NSClipView* clip = [scroll_ contentView];
    [clip scrollToPoint:NSMakePoint([clip bounds].origin.x, scrolledTo)];
    [scroll_ reflectScrolledClipView:clip];
    if (update_.selection() >= 0)
      [table_ selectRowIndexes:[NSIndexSet indexSetWithIndex:update_.selection()]
          byExtendingSelection:NO];
    else
      [table_ deselectAll:nil];
  }
  tableBridge_->applyTableRules();
}

void MuListMac::setSize(const rfb::Point& size) {
  MuList::setSize(size);
  sizeColumns();
  // Scrollers come only as the rows or the columns outgrow the view, from the first size
  // on: GNUstep's autohiding adds and removes them, and the columns added to the view's
  // first, tiny frame would make one that loads the arrow images long before it is needed.
  if (![scroll_ autohidesScrollers]) {
    [scroll_ setAutohidesScrollers:YES];
    [scroll_ reflectScrolledClipView:[scroll_ contentView]];
  }
}

void MuListMac::setFocus() {
  MuCommonMac::focusView(this, table_);
  if (MuDialog* dialog = dynamic_cast<MuDialog*>(MuDialog::getDialog(this)))
    dialog->focusChanged(this);
}

bool MuListMac::hasFocus() { return ui::viewHasFocus(table_); }

int MuListMac::getPreferredWidth(int) {
  int width = kPreferredWidthBase;
  for (size_t p = 0; p < columns().size(); p++)
    width += columns()[p].type == ImageColumn ? iconWidth() : int(contentWidth(int(p)));
  return width;
}

double MuListMac::rowHeight(NSTableView*, int) { return rowHeight_; }

bool MuListMac::shouldEdit(NSTableView*, NSTableColumn*, int) { return false; }

bool MuListMac::shouldSelectRow(NSTableView*, int row) { return selectable(row); }

bool MuListMac::allowEmptySelection(NSTableView*) {
  return selecting_ || !(getFlags() & KeepSelection);
}

bool MuListMac::shouldSelectColumn(NSTableView*, NSTableColumn*) { return false; }

void MuListMac::selectionChanged(NSTableView*) {
  if (selecting_ || getRowCount() == 0) return;
  notifyObservers(this, ValueChanged);
}

NSString* MuListMac::toolTip(NSTableView*, NSTableColumn*, int) { return nil; }

int MuListMac::rowCount(NSTableView*) { return getRowCount(); }

id MuListMac::value(NSTableView*, NSTableColumn* column, int row) {
  int position = [[column identifier] intValue];
  if (position < 0 || position >= int(columns().size())) return nil;
  const char* text = getCell(row, position);
  if (columns()[position].type == ImageColumn) {
    if (!text) return nil;
    std::shared_ptr<ui::NamedImageMac> image;
    ui::NamedImageMac::get(image, text, rfb::Point(iconWidth(), iconWidth()));
    rfb::Point size = image->size();
    return size.x == 0 && size.y == 0 ? nil : image->image();
  }
  plat::Markup::Style style;
  Callback* cb = getCallback();
  if (!cb || !cb->getCellStyle(this, row, columns()[position].id, style))
    return os::nsStringFromUtf8(text);
  char selectedColour[8];
  if ([table_ isRowSelected:row]) {
    plat::Color c = ui::colorToRgba([NSColor alternateSelectedControlTextColor]);
    snprintf(selectedColour, sizeof selectedColour, "#%02x%02x%02x", c.r, c.g, c.b);
    style.color = selectedColour;
  }
  ui::AttrString attributed(text, style, "contentText");
  attributed.setLineBreakMode(NSLineBreakByTruncatingTail);
  return [[attributed.get() retain] autorelease];
}

void MuListMac::setValue(NSTableView*, NSTableColumn*, int, id) {}

void MuListMac::willDisplayCell(NSTextFieldCell* cell, NSTableColumn* column, int row) {
  int position = [[column identifier] intValue];
  plat::Markup::Style style;
  Callback* cb = getCallback();
  bool background = cb && position >= 0 && position < int(columns().size()) &&
                    cb->getCellStyle(this, row, columns()[position].id, style) &&
                    !style.background.empty();
  if (background) [cell setBackgroundColor:ui::getNamedColor(style.background.c_str(), "#808080")];
  [cell setDrawsBackground:background ? YES : NO];
}

void MuListMac::action(id) { notifyObservers(this, Clicked); }

void MuListMac::doubleAction(id) { notifyObservers(this, DoubleClicked); }

}  // namespace mui
