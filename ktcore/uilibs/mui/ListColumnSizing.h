// How a list's columns share its width: fixed columns keep theirs, automatic ones share
// the rest or follow their widest text, a last column of requested width 0 takes what is
// left. Portable; the platform's table is measured and sized through a callback.
#ifndef MUI_LISTCOLUMNSIZING_H
#define MUI_LISTCOLUMNSIZING_H

#include <vector>

namespace mui {

class ListColumnSizing {
public:
  // The platform's table, by column position.
  class Table {
  public:
    virtual ~Table() {}
    // The width the columns are shown in.
    virtual double availableWidth() = 0;
    virtual double columnWidth(int position) = 0;
    virtual double minColumnWidth(int position) = 0;
    virtual void setColumnWidth(int position, double width) = 0;
    // Sets the width and keeps the table from resizing the column.
    virtual void fixColumnWidth(int position, double width) = 0;
    // The widest text of the column as it is shown.
    virtual double contentWidth(int position) = 0;
  };

  // With fitContent automatic columns follow their content instead of sharing the width.
  ListColumnSizing(Table* table, bool fitContent);

  // A text column of negative requested width is automatic; other columns keep their
  // width, but a last text column of requested width 0 takes what the others leave.
  void addColumn(bool text, int requestedWidth);
  int columnCount() const { return int(requested_.size()); }
  int requestedWidth(int position) const { return requested_[position]; }
  bool automatic(int position) const;

  // Sizes the columns for the available width; again while the new widths bring a
  // scroller in or out, which changes the width to share. Does nothing when called
  // from within itself (the table reports the changes it makes).
  void sizeColumns();
  // The automatic columns share what the others leave, in whole pixels, the last taking
  // the rest, so that the columns fill the width exactly and no horizontal scroller
  // shows while they fit.
  void distribute();
  // Each automatic column becomes as wide as its widest text, then the columns are sized.
  void fitToContent();

private:
  bool fillsTheRest(int position) const;
  void fillRemainingWidth();

  Table* table_;
  bool fitContent_;
  std::vector<bool> text_;
  std::vector<int> requested_;
  bool sizing_;
};

}  // namespace mui

#endif
