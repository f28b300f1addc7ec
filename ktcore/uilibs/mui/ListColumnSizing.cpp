/*
 * Turns requested widths into actual ones and applies them through the table callback. sizeColumns
 * shares the width among the automatic columns, unless they follow their content, then gives a
 * filling last column the remainder, and repeats for at most three passes until the available
 * width holds still. Meanwhile sizing_ keeps the table's change reports from starting it again.
 */
#include "mui/ListColumnSizing.h"

#include <cmath>

#include "plat/ScopedFlag.h"

namespace mui {

namespace {

// Enough for the scrollers to settle after the columns change the table's width.
const int kSizingPasses = 3;
// Room beside the widest text of a column that follows its content.
const double kFitSlack = 4.0;

}  // namespace

ListColumnSizing::ListColumnSizing(Table* table, bool fitContent)
    : table_(table), fitContent_(fitContent), sizing_(false) {}

void ListColumnSizing::addColumn(bool text, int requestedWidth) {
  text_.push_back(text);
  requested_.push_back(requestedWidth);
}

bool ListColumnSizing::automatic(int position) const {
  return text_[position] && requested_[position] < 0;
}

// A requested 0 has this effect only in the last column; elsewhere such a column keeps its width.
bool ListColumnSizing::fillsTheRest(int position) const {
  return position == columnCount() - 1 && text_[position] && requested_[position] == 0;
}

void ListColumnSizing::sizeColumns() {
  if (sizing_ || columnCount() == 0) return;
  plat::ScopedFlag scope(sizing_);
  for (int pass = 0; pass < kSizingPasses; pass++) {
    double available = table_->availableWidth();
    if (!fitContent_) distribute();
    fillRemainingWidth();
    if (table_->availableWidth() == available) break;
  }
}

void ListColumnSizing::distribute() {
  if (columnCount() == 0) return;
  double available = table_->availableWidth();
  int n = 0, last = -1;
  for (int p = 0; p < columnCount(); p++) {
    if (automatic(p)) {
      n++;
      last = p;
    } else {
      // A filling column still has its width from the previous sizing, so only its minimum is set
      // aside here; fillRemainingWidth sizes it afterwards.
      available -= fillsTheRest(p) ? table_->minColumnWidth(p) : table_->columnWidth(p);
    }
  }
  if (n == 0) return;
  // With 100 left for three automatic columns the share is 33, and the last one takes 34.
  double share = std::floor(available / n);
  for (int p = 0; p < last; p++) {
    if (!automatic(p)) continue;
    table_->setColumnWidth(p, share);
    available -= share;
  }
  table_->setColumnWidth(last, available);
}

void ListColumnSizing::fillRemainingWidth() {
  int last = columnCount() - 1;
  if (last < 0 || !fillsTheRest(last)) return;
  double rest = table_->availableWidth();
  for (int p = 0; p < last; p++) rest -= table_->columnWidth(p);
  table_->setColumnWidth(last, rest);
}

void ListColumnSizing::fitToContent() {
  for (int p = 0; p < columnCount(); p++) {
    if (!automatic(p)) continue;
    // A content width of 80.6 gives 84: the sum is cut to whole pixels before it is compared.
    int w = int(table_->contentWidth(p) + kFitSlack);
    if (table_->columnWidth(p) != w) table_->fixColumnWidth(p, w);
  }
  sizeColumns();
}

}  // namespace mui
