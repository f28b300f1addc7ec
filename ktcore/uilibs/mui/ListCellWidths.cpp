/*
 * Caches cell widths per column and puts off measuring until a result depends on it. While
 * widestKnown_ holds for a column, all its cells are measured and widest_ is their maximum; a
 * change that might break this clears the flag, and widest() then measures the gaps and sets it
 * again. Widths saved by text in clear() let measure() skip the callback.
 */
#include "mui/ListCellWidths.h"

#include <algorithm>

namespace mui {

namespace {

const double kUnmeasured = -1;

}  // namespace

ListCellWidths::ListCellWidths(Measure* measure) : measure_(measure), height_(0), padding_(0) {}

void ListCellWidths::addColumn(int rows) {
  widths_.push_back(std::vector<double>(size_t(rows), 0));
  cleared_.emplace_back();
  widest_.push_back(0);
  widestKnown_.push_back(true);
}

// The 0 counts as measured, so a known widest stays valid; a cell that then gets a text has to go
// through cellChanged.
void ListCellWidths::insertRow(int row) {
  for (std::vector<double>& widths : widths_) widths.insert(widths.begin() + row, 0);
}

void ListCellWidths::removeRow(int row) {
  for (size_t p = 0; p < widths_.size(); p++) {
    std::vector<double>& widths = widths_[p];
    if (row < 0 || row >= int(widths.size())) continue;
    if (widths[row] == kUnmeasured || widths[row] >= widest_[p]) widestKnown_[p] = false;
    widths.erase(widths.begin() + row);
  }
}

void ListCellWidths::clear() {
  for (size_t p = 0; p < widths_.size(); p++) {
    ByText& kept = cleared_[p];
    kept.clear();
    for (int r = 0; r < int(widths_[p].size()); r++) {
      if (widths_[p][r] == kUnmeasured) continue;
      // The callback must still answer for the old rows here. Cells with equal text share one
      // entry.
      if (const char* text = measure_->cellText(r, int(p))) kept[text] = widths_[p][r];
    }
    widths_[p].clear();
    widest_[p] = 0;
    // Unknown, though there are no rows: the rows that come next wait until it is asked.
    widestKnown_[p] = false;
  }
}

void ListCellWidths::cellChanged(int row, int position) {
  double& width = widths_[position][row];
  double old = width;
  width = kUnmeasured;
  if (!widestKnown_[position]) return;
  width = measure(row, position);
  // With widths 30, 50 and 40, changing the 30 to 60 raises the widest to 60, and the 40 to 20
  // leaves it at 50; shrinking the 50 leaves the maximum in doubt, so widest() has to look through
  // the column again.
  if (width >= widest_[position])
    widest_[position] = width;
  else if (old == widest_[position] || old == kUnmeasured)
    widestKnown_[position] = false;
}

void ListCellWidths::measureWith(float height, float padding) {
  if (height == height_ && padding == padding_) return;
  height_ = height;
  padding_ = padding;
  for (size_t p = 0; p < widths_.size(); p++) {
    std::fill(widths_[p].begin(), widths_[p].end(), kUnmeasured);
    // The widths kept by text were measured with the old height and padding too.
    cleared_[p].clear();
    widestKnown_[p] = false;
  }
}

double ListCellWidths::widest(int position) {
  if (widestKnown_[position]) return widest_[position];
  std::vector<double>& widths = widths_[position];
  double widest = 0;
  for (int r = 0; r < int(widths.size()); r++) {
    if (widths[r] == kUnmeasured) widths[r] = measure(r, position);
    if (widths[r] > widest) widest = widths[r];
  }
  widest_[position] = widest;
  widestKnown_[position] = true;
  return widest;
}

double ListCellWidths::measure(int row, int position) {
  const ByText& kept = cleared_[position];
  if (!kept.empty()) {
    const char* text = measure_->cellText(row, position);
    auto known = text ? kept.find(text) : kept.end();
    if (known != kept.end()) return known->second;
  }
  return measure_->measureCell(row, position);
}

}  // namespace mui
