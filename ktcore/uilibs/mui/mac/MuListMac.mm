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

// The data cell of text columns: the text centred vertically, 2 pixels from each side.
@interface TextFieldCellOC : NSTextFieldCell
@end

@implementation TextFieldCellOC
- (NSRect)titleRectForBounds:(NSRect)bounds {
  NSRect r = [super titleRectForBounds:bounds];
  r.origin.y =
      bounds.origin.y - 0.5 + (bounds.size.height - [[self attributedStringValue] size].height) / 2;
  return r;
}

- (void)drawInteriorWithFrame:(NSRect)frame inView:(NSView*)view {
  if ([self drawsBackground]) {
    [[self backgroundColor] set];
    NSRectFill(frame);
  }
  [[self attributedStringValue] drawInRect:NSInsetRect([self titleRectForBounds:frame], 2, 0)];
}
@end

namespace mui {

namespace {

const int kPreferredWidthBase = 8;
// Enough for the scrollers to settle after the columns change the table's width.
const int kColumnSizingPasses = 3;
const double kFitSlack = 4.0;
const int kIconRowExtra = 4;
const int kPaddingUnchanged = -1;
const int kTypesetterControls = 1;
const double kUnmeasured = -1;

int iconWidth() { return metrics[Mui::IconColumnWidth]; }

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
      sizingColumns_(false),
      measuredHeight_(0),
      measuredPadding_(0),
      updates_(0),
      reloadPending_(false),
      redrawPending_(false),
      pendingSelection_(-1),
      pendingScroll_(-1) {
  // GNUstep clips every view's drawing to its visible rectangle: nothing to switch on.
  tableBridge_.reset(new ui::TableViewDelegateCxx(this, table_, true));
  actionBridge_.reset(new ui::ActionCxx(this, table_));
  rowHeight_ = [table_ rowHeight];
  [table_ setDoubleAction:@selector(doubleClick:)];
  [scroll_ setHasVerticalScroller:YES];
  [scroll_ setHasHorizontalScroller:YES];
  [scroll_ setAutohidesScrollers:YES];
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
  requestedWidths_.clear();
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

bool MuListMac::automatic(int position) const {
  return columns()[position].type == TextColumn && requestedWidths_[position] < 0;
}

bool MuListMac::fillsTheRest(int position) const {
  return position == int(columns().size()) - 1 && columns()[position].type == TextColumn &&
         requestedWidths_[position] == 0;
}

double MuListMac::availableWidth() const {
  NSClipView* content = [scroll_ contentView];
  return content ? [content bounds].size.width : 0;
}

// GNUstep's column keeps resizing whatever its resizing mask says: only this stops it.
void MuListMac::fixWidth(NSTableColumn* column, double width) {
  [column setWidth:width];
  [column setResizingMask:0];
  [column setResizable:NO];
}

double MuListMac::measureCell(int row, int position) {
  ui::TextMetrics metrics(kTypesetterControls);
  ui::AttrString text(getCell(row, position), true);
  if (!text.get()) return 0;
  return metrics.sizeForHeight(text.get(), rowHeight_, kPaddingUnchanged).width;
}

void MuListMac::checkMeasuredWith() {
  float padding = ui::TextMetrics(kTypesetterControls).effectivePadding(kPaddingUnchanged);
  if (padding == measuredPadding_ && rowHeight_ == measuredHeight_) return;
  measuredPadding_ = padding;
  measuredHeight_ = rowHeight_;
  for (size_t p = 0; p < cellWidths_.size(); p++) {
    std::fill(cellWidths_[p].begin(), cellWidths_[p].end(), kUnmeasured);
    widestKnown_[p] = false;
  }
}

double MuListMac::contentWidth(int position) {
  checkMeasuredWith();
  if (widestKnown_[position]) return widest_[position];
  std::vector<double>& widths = cellWidths_[position];
  double widest = 0;
  for (int r = 0; r < getRowCount(); r++) {
    if (widths[r] == kUnmeasured) widths[r] = measureCell(r, position);
    if (widths[r] > widest) widest = widths[r];
  }
  widest_[position] = widest;
  widestKnown_[position] = true;
  return widest;
}

// Measured at once while the widest is known, so that it stays known.
void MuListMac::cellChanged(int row, int position) {
  if (columns()[position].type == ImageColumn) return;
  checkMeasuredWith();
  double& width = cellWidths_[position][row];
  double old = width;
  width = kUnmeasured;
  if (!widestKnown_[position]) return;
  width = measureCell(row, position);
  if (width >= widest_[position])
    widest_[position] = width;
  else if (old == widest_[position] || old == kUnmeasured)
    widestKnown_[position] = false;
}

void MuListMac::reload() {
  if (updating()) {
    reloadPending_ = true;
    followReload();
    return;
  }
  tableBridge_->applyTableRules();
  [table_ reloadData];
}

void MuListMac::select(int row) {
  if (updating()) {
    Callback* cb = getCallback();
    bool selectable = row >= 0 && row < getRowCount() && (!cb || cb->canSelectRow(this, row));
    pendingSelection_ = selectable ? row : -1;
    if (selectable) pendingScroll_ = row;
    return;
  }
  plat::ScopedFlag scope(selecting_);
  // GNUstep's deselectAll: obeys the empty-selection flag, which selecting lifts.
  tableBridge_->applyTableRules();
  Callback* cb = getCallback();
  if (row >= 0 && row < getRowCount() && (!cb || cb->canSelectRow(this, row))) {
    [table_ selectRowIndexes:[NSIndexSet indexSetWithIndex:row] byExtendingSelection:NO];
    [table_ scrollRowToVisible:row];
  } else {
    [table_ deselectAll:nil];
  }
  selecting_ = false;
  tableBridge_->applyTableRules();
}

int MuListMac::getSelected() { return updating() ? pendingSelection_ : int([table_ selectedRow]); }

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
  requestedWidths_.push_back(width);
  // Rows inserted before the column have no cell in it.
  cellWidths_.push_back(std::vector<double>(size_t(getRowCount()), 0));
  widest_.push_back(0);
  widestKnown_.push_back(true);
}

void MuListMac::insertRow(int row) {
  if (row < 0 || row > getRowCount()) row = getRowCount();
  MuList::insertRow(row);
  // New cells are empty texts, which measure 0.
  for (std::vector<double>& widths : cellWidths_) widths.insert(widths.begin() + row, 0);
  reload();
}

void MuListMac::removeRow(int row) {
  if (row >= 0 && row < getRowCount()) {
    for (size_t p = 0; p < cellWidths_.size(); p++) {
      std::vector<double>& widths = cellWidths_[p];
      if (widths[row] == kUnmeasured || widths[row] >= widest_[p]) widestKnown_[p] = false;
      widths.erase(widths.begin() + row);
    }
  }
  MuList::removeRow(row);
  reload();
}

void MuListMac::clear() {
  MuList::clear();
  for (size_t p = 0; p < cellWidths_.size(); p++) {
    cellWidths_[p].clear();
    widest_[p] = 0;
    widestKnown_[p] = true;
  }
  reload();
}

bool MuListMac::setCell(int row, int columnId, const char* text) {
  CellChange change = storeCell(row, columnId, text);
  if (change == NoCell) return false;
  if (change == Changed) cellChanged(row, columnIndex(columnId));
  redrawRow(row);
  // Cheap with the widths kept: the changed cell alone was measured.
  if (getFlags() & FitContent) fitColumnsToContent();
  return true;
}

void MuListMac::showRow(int row) {
  if (updating())
    pendingScroll_ = row;
  else
    [table_ scrollRowToVisible:row];
}

void MuListMac::redrawRow(int row) {
  if (updating())
    redrawPending_ = true;
  else if (row < 0)
    reload();
  else
    [table_ setNeedsDisplayInRect:[table_ rectOfRow:row]];
}

// What the table's reload does to its selection, which an update keeps for
// its end: a selected row past the end is dropped, and a table that may not
// be without a selection takes its last row; either change is reported.
void MuListMac::followReload() {
  int rows = getRowCount();
  bool changed = false;
  if (pendingSelection_ >= rows) {
    pendingSelection_ = -1;
    changed = true;
  }
  if (pendingSelection_ < 0 && rows > 0 && !allowEmptySelection(table_)) {
    pendingSelection_ = rows - 1;
    changed = true;
  }
  if (changed && !selecting_ && rows > 0) notifyObservers(this, ValueChanged);
}

void MuListMac::beginUpdate() {
  if (updates_++ > 0) return;
  pendingSelection_ = int([table_ selectedRow]);
  pendingScroll_ = -1;
  reloadPending_ = redrawPending_ = false;
}

// The table hears of the update's changes in the order they would have come:
// rows, then where it scrolled and what it selected.
void MuListMac::endUpdate() {
  if (updates_ == 0 || --updates_ > 0) return;
  plat::ScopedFlag scope(selecting_);
  // Lets the table take no selection while it reloads, as select does.
  tableBridge_->applyTableRules();
  if (reloadPending_)
    [table_ reloadData];
  else if (redrawPending_)
    [table_ setNeedsDisplay:YES];
  if (pendingScroll_ >= 0 && pendingScroll_ < getRowCount())
    [table_ scrollRowToVisible:pendingScroll_];
  if (pendingSelection_ >= 0)
    [table_ selectRowIndexes:[NSIndexSet indexSetWithIndex:pendingSelection_]
        byExtendingSelection:NO];
  else
    [table_ deselectAll:nil];
  selecting_ = false;
  tableBridge_->applyTableRules();
}

void MuListMac::setSize(const rfb::Point& size) {
  MuList::setSize(size);
  sizeColumns();
}

void MuListMac::setFocus() {
  if ([table_ acceptsFirstResponder]) [[table_ window] makeFirstResponder:table_];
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

void MuListMac::sizeColumns() {
  if (sizingColumns_ || [[table_ tableColumns] count] == 0) return;
  plat::ScopedFlag scope(sizingColumns_);
  // New widths can bring a scroller in or out, which changes the width to share.
  for (int pass = 0; pass < kColumnSizingPasses; pass++) {
    double available = availableWidth();
    if (!(getFlags() & FitContent)) distributeColumnWidths();
    fillRemainingWidth();
    if (availableWidth() == available) break;
  }
}

void MuListMac::distributeColumnWidths() {
  NSArray* tableColumns = [table_ tableColumns];
  if ([tableColumns count] == 0) return;
  double available = availableWidth();
  int n = 0, last = -1;
  for (size_t p = 0; p < columns().size(); p++) {
    NSTableColumn* column = [tableColumns objectAtIndex:p];
    if (automatic(int(p))) {
      n++;
      last = int(p);
    } else {
      available -= fillsTheRest(int(p)) ? [column minWidth] : [column width];
    }
  }
  if (n == 0) return;
  // Whole pixels, the last automatic column taking the rest, so that the columns fill
  // the width exactly and no horizontal scroller shows while they fit.
  double share = std::floor(available / n);
  for (int p = 0; p < last; p++) {
    if (!automatic(p)) continue;
    [[tableColumns objectAtIndex:p] setWidth:share];
    available -= share;
  }
  [[tableColumns objectAtIndex:last] setWidth:available];
}

void MuListMac::fillRemainingWidth() {
  int last = int(columns().size()) - 1;
  if (last < 0 || !fillsTheRest(last)) return;
  NSArray* tableColumns = [table_ tableColumns];
  double rest = availableWidth();
  for (int p = 0; p < last; p++) rest -= [[tableColumns objectAtIndex:p] width];
  [[tableColumns objectAtIndex:last] setWidth:rest];
}

void MuListMac::fitColumnsToContent() {
  NSArray* tableColumns = [table_ tableColumns];
  for (size_t p = 0; p < columns().size(); p++) {
    if (!automatic(int(p))) continue;
    int w = int(contentWidth(int(p)) + kFitSlack);
    NSTableColumn* column = [tableColumns objectAtIndex:p];
    if ([column width] != w) fixWidth(column, w);
  }
  sizeColumns();
}

double MuListMac::rowHeight(NSTableView*, int) { return rowHeight_; }

bool MuListMac::shouldEdit(NSTableView*, NSTableColumn*, int) { return false; }

bool MuListMac::shouldSelectRow(NSTableView*, int row) {
  if (row < 0 || row >= getRowCount()) return false;
  return !getCallback() || getCallback()->canSelectRow(this, row);
}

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
