// A container of panes side by side or stacked, separated by sashes the user drags to
// resize the pane before the sash.
#ifndef MUI_MUSPLITTER_H
#define MUI_MUSPLITTER_H

#include <memory>
#include <vector>

#include "mui/MuContainer.h"

namespace mui {

class MuSplitter : public MuContainer {
public:
  enum Orientation { SideBySide = 0, Stacked = 1 };

  typedef MuSplitter* (*Factory)(MuContainer* parent, const char* name, int orientation,
                                 int sashStyle, int keepSizes);

  static MuSplitter* create(MuContainer* parent, const char* name, int orientation, int sashStyle,
                            int keepSizes);

  MuSplitter(MuContainer* parent, const char* name, int orientation, int sashStyle, int keepSizes);
  ~MuSplitter() override;

  virtual int getSashWidth();
  virtual void setPaneShown(bool shown, int index);
  // A press on a sash calls beginDrag(); the release, or the removal of a pane meanwhile, calls
  // endDrag() while the sash index is still set. clear() ends a drag without the second call.
  virtual void beginDrag() = 0;
  virtual void endDrag() = 0;
  virtual void hover(const rfb::Point& position);

  void setSize(const rfb::Point& size) override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  const char* typeName() override;
  plat::DString describe() override;
  bool mouseEvent(const ktutil::MouseEvent& event) override;
  MuElement* getChild(int index) override;
  int getChildCount() override;
  void childChanged() override;
  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  void layout() override;
  void clear() override;

  void setPaneSizes(int index, int minSize, int size);
  // The index comes last here but first in setPaneSizes(); both are plain ints, so swapped
  // arguments compile.
  void setPaneSize(int size, int index);
  int getSashPosition(int index);
  int getSashWidthAt(int index);
  std::vector<int> getSashPositions();
  std::vector<int> getPaneSizes();
  int getSizeAfter(int index);
  int previousShownPane(int index);
  // The sash whose gap holds pos along the axis, or -1.
  int hitTestSash(int pos);

  int getOrientation() const { return orientation_; }
  int getSashStyle() const { return sashStyle_; }
  int getPaneMinSize(int index) const { return panes_[index].minSize; }
  bool isDragging() const { return dragging_; }
  int getSashIndex() const { return sashIndex_; }

private:
  struct Pane {
    // Taken from the child's preferred size along the axis until setPaneSizes() replaces it; a
    // later childChanged() takes it from the child again.
    int minSize;
    // The wanted size along the axis, kept while the pane is hidden. The last shown pane is laid
    // out with the remaining room instead.
    int size;
    std::unique_ptr<MuElement> child;
  };

  int along(const rfb::Point& p) const { return orientation_ == Stacked ? p.y : p.x; }
  int preferredAlong(MuElement* child);
  int preferredSize(bool alongAxis);
  bool paneShown(int index) { return panes_[index].child->isShown(); }
  void checkSashIndex(int index);

  std::vector<Pane> panes_;
  bool dragging_;
  // The pane before the sash under the mouse or being dragged, or -1 for none.
  int sashIndex_;
  // Mouse position along the axis at the press; like the size below, it has meaning only while
  // dragging_ is true.
  int dragStart_;
  int dragStartSize_;
  unsigned orientation_;
  unsigned sashStyle_;
  // When not zero, layout() leaves the stored sizes alone and the preferred size adds up sizes
  // rather than minimums.
  unsigned keepSizes_;
};

extern MuSplitter::Factory muSplitterFactory;

}  // namespace mui

#endif
