// The measured width of every cell of a list, by column and row, and each column's
// widest when known: a changed cell is measured once instead of every cell of its column
// on every fit and preferred width. Portable; cells are measured through a callback.
#ifndef MUI_LISTCELLWIDTHS_H
#define MUI_LISTCELLWIDTHS_H

#include <vector>

namespace mui {

class ListCellWidths {
public:
  // Measures the text of a cell as it is shown.
  class Measure {
  public:
    virtual ~Measure() {}
    virtual double measureCell(int row, int position) = 0;
  };

  explicit ListCellWidths(Measure* measure);

  // A column on rows that have no cell in it: they measure 0.
  void addColumn(int rows);
  // New cells are empty texts, which measure 0.
  void insertRow(int row);
  void removeRow(int row);
  void clear();
  // Measured at once while the column's widest is known, so that it stays known.
  void cellChanged(int row, int position);
  // Forgets every width when what the texts are measured with has changed.
  void measureWith(float height, float padding);
  // The widest cell of the column, measuring what is not measured yet.
  double widest(int position);

private:
  Measure* measure_;
  std::vector<std::vector<double>> widths_;
  std::vector<double> widest_;
  std::vector<bool> widestKnown_;
  float height_;
  float padding_;
};

}  // namespace mui

#endif
