// The measured width of every cell of a list, by column and row, and each column's
// widest when known: a changed cell is measured once instead of every cell of its column
// on every fit and preferred width; a list filled anew after a clear measures its rows
// only when its widest is asked for, and then takes the width of a text its cleared rows
// showed without measuring it again. Portable; cells are
// measured through a callback.
#ifndef MUI_LISTCELLWIDTHS_H
#define MUI_LISTCELLWIDTHS_H

#include <string>
#include <unordered_map>
#include <vector>

namespace mui {

class ListCellWidths {
public:
  // Measures the text of a cell as it is shown.
  class Measure {
  public:
    virtual ~Measure() {}
    virtual double measureCell(int row, int position) = 0;
    // What the cell shows, which alone decides its width; null: no text.
    virtual const char* cellText(int row, int position) = 0;
  };

  explicit ListCellWidths(Measure* measure);

  // A column on rows that have no cell in it: they measure 0.
  void addColumn(int rows);
  // New cells are empty texts, which measure 0.
  void insertRow(int row);
  void removeRow(int row);
  // Before the rows go: their measured widths are kept by text until the next clear. The
  // rows that come next are measured once the widest is asked for, not as they come.
  void clear();
  // Measured at once while the column's widest is known, so that it stays known.
  void cellChanged(int row, int position);
  // Forgets every width when what the texts are measured with has changed.
  void measureWith(float height, float padding);
  // The widest cell of the column, measuring what is not measured yet.
  double widest(int position);

private:
  typedef std::unordered_map<std::string, double> ByText;

  double measure(int row, int position);

  Measure* measure_;
  // Per column: the widths of the texts the rows had at the last clear.
  std::vector<ByText> cleared_;
  std::vector<std::vector<double>> widths_;
  std::vector<double> widest_;
  std::vector<bool> widestKnown_;
  float height_;
  float padding_;
};

}  // namespace mui

#endif
