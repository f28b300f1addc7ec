/*
 * Keeps the columns and cell texts of a list, while the subclass supplies selection and setCell.
 * Texts given to addRow or setRow pass through setRowV to setCell, one per column; storeCell is
 * there for setCell to store the text and learn whether anything changed. Columns should come
 * before rows, because a row gets its cells when it is inserted.
 */
#include "mui/MuList.h"

#include <cstdlib>
#include <cstring>

#include "mui/MuFactory.h"

namespace mui {

MuList::Factory muListFactory = nullptr;

MuList* MuList::create(MuContainer* parent, const char* name, int flags, Callback* callback) {
  return createChild(muListFactory, "muListFactory", parent, name, flags, callback);
}

MuList::MuList(MuContainer* parent, const char* name, int flags, Callback* callback)
    : MuElement(parent, name, nullptr), callback_(callback), flags_(flags) {}

void MuList::addColumn(int id, int type, const char*, int) { columns_.push_back(Column{id, type}); }

void MuList::insertRow(int row) {
  if (row < 0 || row > getRowCount()) row = getRowCount();
  rows_.insert(rows_.begin() + row, std::vector<Cell>(columns_.size()));
}

void MuList::removeRow(int row) {
  if (row >= 0 && row < getRowCount()) rows_.erase(rows_.begin() + row);
}

void MuList::clear() { rows_.clear(); }

void MuList::showRow(int) {}

void MuList::redrawRow(int) {}

void MuList::beginUpdate() {}

void MuList::endUpdate() {}

int MuList::columnIndex(int columnId) const {
  for (size_t i = 0; i < columns_.size(); i++)
    if (columns_[i].id == columnId) return int(i);
  return -1;
}

const char* MuList::getCell(int row, int position) const {
  if (row < 0 || row >= getRowCount() || position < 0 || position >= int(rows_[row].size()))
    return nullptr;
  return rows_[row][position].get();
}

MuList::CellChange MuList::storeCell(int row, int columnId, const char* text) {
  int position = columnIndex(columnId);
  // A row keeps the cells of the columns that existed when it was inserted.
  if (row < 0 || row >= getRowCount() || position < 0 || position >= int(rows_[row].size()))
    return NoCell;
  Cell& cell = rows_[row][position];
  const char* held = cell.get();
  // Null and "" are different texts: for a cell never set, storing "" is Unchanged but storing
  // null is Changed.
  if (held ? (text && strcmp(held, text) == 0) : !text) return Unchanged;
  cell.text = text;
  cell.set = true;
  return Changed;
}

int MuList::addRow(int row, ...) {
  // Settled here as well as in insertRow, because the same index is needed to fill the row and to
  // return: -1 in a list of three rows becomes 3.
  if (row < 0 || row > getRowCount()) row = getRowCount();
  insertRow(row);
  va_list texts;
  va_start(texts, row);
  setRowV(row, texts);
  va_end(texts);
  return row;
}

bool MuList::setRow(int row, ...) {
  va_list texts;
  va_start(texts, row);
  bool done = setRowV(row, texts);
  va_end(texts);
  return done;
}

bool MuList::setRowV(int row, va_list texts) {
  if (row < 0 || row >= getRowCount()) return false;
  // The caller must pass exactly one const char* per column, as nothing here can detect a missing
  // one.
  for (const Column& c : columns_) setCell(row, c.id, va_arg(texts, const char*));
  return true;
}

const char* MuList::typeName() { return "list"; }

plat::DString MuList::describe() {
  plat::DString d = MuElement::describe();
  d.appendf("element List\nvalue %d\n", getSelected());
  return d;
}

plat::DString MuList::describeData() {
  plat::DString d;
  for (int r = 0; r < getRowCount(); r++) {
    d.appendf("%d:", r);
    // Goes by the row's own cell count, which is lower than the column count if columns were added
    // later. Two cells print as 0:"a"|"b", and a null cell looks like an empty one.
    for (size_t c = 0; c < rows_[r].size(); c++) {
      const char* text = rows_[r][c].get();
      d.appendf("%s\"%s\"", c ? "|" : "", text ? text : "");
    }
    d.append("\n");
  }
  return d;
}

bool MuList::doAction(const char* action, const char* arg) {
  // Refused before anything changes, so the selection stays and observers hear nothing.
  if (getStateFlags() & (Disabled | Locked)) return false;
  if (strcmp(action, "select") != 0 || !arg) return false;
  select(atoi(arg));
  notifyObservers(this, ValueChanged);
  return true;
}

}  // namespace mui
