// A batch of changes to a list: how deep it is nested, what the platform's table is to be
// told once at its end, and the selection and scroll position that the same changes made
// one by one would have left. Portable; the platform passes the table's geometry where the
// scroll position is worked out, which a change of the rows alone does not ask for.
#ifndef MUI_LISTUPDATE_H
#define MUI_LISTUPDATE_H

namespace mui {

class ListUpdate {
public:
  // How the table scrolls: rows of one height in a document extraHeight taller than
  // its rows, behind a view of viewHeight whose part from shownTop to shownTop +
  // shownHeight can be seen (what its window and enclosing views leave of it).
  struct Geometry {
    double rowHeight;
    double extraHeight;
    double viewHeight;
    double shownTop;
    double shownHeight;
  };

  ListUpdate();

  // True when this opens the outermost update, which starts from the table's selection
  // and scroll position.
  bool begin(int selected, double scrolledTo);
  // True when this closes the outermost update.
  bool end();
  bool active() const { return depth_ > 0; }

  // Selects the row (-1 or a refused row: none); a selected row is scrolled into view.
  void select(int row, int rows, const Geometry& geometry);
  // Scrolls the row into view as the table does: a row that does not exist scrolls to the top.
  void showRow(int row, int rows, const Geometry& geometry);
  // The rows changed: the table is to reload. True when that changes the selection as
  // the table's reload would: a selected row past the end is dropped, and a table that
  // may not be without a selection takes its last row. The view is kept within the rows
  // when the scroll position is next worked out: each reload would keep it within its
  // rows, and so within the fewest rows since.
  bool reload(int rows, bool emptyAllowed);
  void redraw() { redrawPending_ = true; }
  // The columns are to follow their content once, at the end.
  void fit() { fitPending_ = true; }

  int selection() const { return selection_; }
  double scrolledTo(const Geometry& geometry);
  bool reloadPending() const { return reloadPending_; }
  bool redrawPending() const { return redrawPending_; }
  bool fitPending() const { return fitPending_; }

private:
  // Where the table lets the view's top stand with that many rows.
  static double constrained(double y, int rows, const Geometry& geometry);
  // Keeps the view within the fewest rows of the reloads since it was last worked out.
  void settle(const Geometry& geometry);

  int depth_;
  bool reloadPending_;
  bool redrawPending_;
  bool fitPending_;
  int selection_;
  double scrolledTo_;
  int fewestRows_;  // since the scroll position was last worked out; -1: no reload since
};

}  // namespace mui

#endif
