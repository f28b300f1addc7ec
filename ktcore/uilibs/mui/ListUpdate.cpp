#include "mui/ListUpdate.h"

#include <algorithm>
#include <cmath>

namespace mui {

ListUpdate::ListUpdate()
    : depth_(0),
      reloadPending_(false),
      redrawPending_(false),
      fitPending_(false),
      selection_(-1),
      scrolledTo_(0),
      fewestRows_(-1) {}

bool ListUpdate::begin(int selected, double scrolledTo) {
  if (depth_++ > 0) return false;
  selection_ = selected;
  scrolledTo_ = scrolledTo;
  fewestRows_ = -1;
  reloadPending_ = redrawPending_ = fitPending_ = false;
  return true;
}

bool ListUpdate::end() {
  if (depth_ == 0) return false;
  return --depth_ == 0;
}

// The view scrolls in whole pixels and stays within the document, at the top when the
// document is no taller than the view.
double ListUpdate::constrained(double y, int rows, const Geometry& geometry) {
  double document = rows * geometry.rowHeight + geometry.extraHeight;
  if (document <= geometry.viewHeight || y <= 0)
    y = 0;
  else if (y + geometry.viewHeight >= document)
    y = document - geometry.viewHeight;
  return std::floor(y + 0.5);
}

void ListUpdate::settle(const Geometry& geometry) {
  if (fewestRows_ < 0) return;
  scrolledTo_ = constrained(scrolledTo_, fewestRows_, geometry);
  fewestRows_ = -1;
}

double ListUpdate::scrolledTo(const Geometry& geometry) {
  settle(geometry);
  return scrolledTo_;
}

void ListUpdate::select(int row, int rows, const Geometry& geometry) {
  selection_ = row;
  if (row >= 0) showRow(row, rows, geometry);
}

// A row above what is seen comes to the view's top, one below it to the bottom of what
// is seen; a row that does not exist counts as an empty one at the top.
void ListUpdate::showRow(int row, int rows, const Geometry& geometry) {
  settle(geometry);
  bool exists = row >= 0 && row < rows;
  double top = exists ? row * geometry.rowHeight : 0;
  double bottom = exists ? top + geometry.rowHeight : 0;
  double document = rows * geometry.rowHeight + geometry.extraHeight;
  double seenTop = std::max(0.0, scrolledTo_ + geometry.shownTop);
  double seenBottom = std::min(document, scrolledTo_ + geometry.shownTop + geometry.shownHeight);
  if (top < seenTop)
    scrolledTo_ = constrained(top, rows, geometry);
  else if (bottom > seenBottom)
    scrolledTo_ = constrained(scrolledTo_ + bottom - seenBottom, rows, geometry);
}

bool ListUpdate::reload(int rows, bool emptyAllowed) {
  reloadPending_ = true;
  if (fewestRows_ < 0 || rows < fewestRows_) fewestRows_ = rows;
  bool changed = false;
  if (selection_ >= rows) {
    selection_ = -1;
    changed = true;
  }
  if (selection_ < 0 && rows > 0 && !emptyAllowed) {
    selection_ = rows - 1;
    changed = true;
  }
  return changed;
}

}  // namespace mui
