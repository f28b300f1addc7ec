// The toolkit's multi-column list: columns of text or image cells, rows of owned cell
// texts, at most one selected row, clicks reported as element events.
#ifndef MUI_MULIST_H
#define MUI_MULIST_H

#include <cstdarg>
#include <vector>

#include "mui/MuElement.h"
#include "plat/Markup.h"
#include "plat/String.h"

namespace mui {

class MuList : public MuElement {
public:
  enum Flags : int { ShowHeader = 0x1, FitContent = 0x4, KeepSelection = 0x8 };
  enum ColumnType { TextColumn = 0, ImageColumn = 1 };

  class Callback {
  public:
    virtual ~Callback() {}
    virtual bool canSelectRow(MuList* list, int row) = 0;
    // True when the cell is drawn with the style filled in.
    virtual bool getCellStyle(MuList* list, int row, int columnId, plat::Markup::Style& style) = 0;
  };

  struct Column {
    int id;
    int type;
  };

  typedef MuList* (*Factory)(MuContainer* parent, const char* name, int flags, Callback* callback);

  static MuList* create(MuContainer* parent, const char* name, int flags, Callback* callback);

  MuList(MuContainer* parent, const char* name, int flags, Callback* callback);

  virtual void select(int row) = 0;
  virtual int getSelected() = 0;
  virtual void addColumn(int itemId, int type, const char* title, int width);
  // A negative row or one beyond the last appends.
  virtual void insertRow(int row);
  // Out of range does nothing.
  virtual void removeRow(int row);
  virtual void clear();
  // False, storing nothing, for a row that does not exist or an unknown column id.
  virtual bool setCell(int row, int columnId, const char* text) = 0;
  virtual void showRow(int row);
  virtual void redrawRow(int row);
  // Between the two the platform may show the changes of rows, cells and the
  // selection, and fit the columns, once at the end instead of after each
  // change; the list's own answers (getSelected too) stay current. They nest.
  virtual void beginUpdate();
  virtual void endUpdate();

  // Holds an update of the list for its lifetime.
  class Update {
  public:
    explicit Update(MuList* list) : list_(list) { list_->beginUpdate(); }
    ~Update() { list_->endUpdate(); }
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

  private:
    MuList* list_;
  };

  // The position of the first column with that id, or -1.
  int columnIndex(int columnId) const;
  // Inserts the row, then sets one const char* per column, in column order; the row.
  int addRow(int row, ...);
  // False for a row that does not exist.
  bool setRow(int row, ...);
  bool setRowV(int row, va_list texts);

  const char* typeName() override;
  plat::DString describe() override;
  plat::DString describeData() override;
  bool doAction(const char* action, const char* arg) override;

  int getFlags() const { return flags_; }
  Callback* getCallback() const { return callback_; }
  const std::vector<Column>& columns() const { return columns_; }
  int getRowCount() const { return int(rows_.size()); }
  // Null for a null cell or one that does not exist.
  const char* getCell(int row, int position) const;

protected:
  enum CellChange { NoCell, Unchanged, Changed };
  // The portable half of setCell: stores a copy unless equal.
  CellChange storeCell(int row, int columnId, const char* text);

private:
  // A cell's text. One never set reads as "" without a copy of its own: a long load
  // would make and free one for every cell it then sets.
  struct Cell {
    plat::String text;
    bool set = false;
    const char* get() const { return set ? text.c_str() : ""; }
  };

  Callback* callback_;
  std::vector<Column> columns_;
  std::vector<std::vector<Cell>> rows_;
  int flags_;
};

extern MuList::Factory muListFactory;

}  // namespace mui

#endif
