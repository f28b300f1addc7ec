// A box layout: children in one row or column, each at its natural size, a fixed size or
// a weighted share of the free space, aligned across.
#ifndef MUI_MULAYOUT_H
#define MUI_MULAYOUT_H

#include <memory>
#include <vector>

#include "mui/MuContainer.h"

namespace mui {

class MuSpacer;

class MuLayout : public MuContainer {
public:
  enum Orientation { Vertical = 0, Horizontal = 1 };
  enum ChildFlags : unsigned {
    // Size along the row or column.
    Natural = 0,
    Fixed = 1,    // the value in pixels
    Stretch = 2,  // a share of the free space, the value being the weight
    SizeMask = 0xf,
    // Placement across it.
    Fill = 0x00,
    Start = 0x10,
    End = 0x20,
    Centre = 0x30,
    AlignMask = 0xf0
  };
  enum Where { First = 0, Last = 1, Before = 2, After = 3 };

  typedef MuLayout* (*Factory)(MuContainer* parent, const char* name, int orientation);

  static MuLayout* create(MuContainer* parent, const char* name, int orientation);

  MuLayout(MuContainer* parent, const char* name, int orientation);
  ~MuLayout() override;

  // A Stretch weight must be positive. The caller relays out afterwards.
  virtual void setChildLayout(MuElement* child, unsigned flags, int value);
  virtual void childrenReordered();

  MuElement* getChild(int index) override;
  int getChildCount() override;
  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  void layout() override;
  void clear() override;
  void setSize(const rfb::Point& size) override;
  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  void checkOverflow(OverflowReporter* reporter) override;
  plat::DString describe() override;
  const char* typeName() override;

  // Takes child out and puts it back first, last, before or after reference (last when
  // reference is not here), then lays out.
  void moveChild(MuElement* child, int where, MuElement* reference);
  // A gap of the section-gap metric between its neighbours; with stretchAfter, children
  // added later stretch.
  MuSpacer* addSectionGap(bool stretchAfter);

  int getOrientation() const { return orientation_; }
  int getSpacing() const { return spacing_; }
  void setSpacing(int spacing) { spacing_ = spacing; }
  unsigned getDefaultChildFlags() const { return defaultFlags_; }
  void setDefaultChildFlags(unsigned flags) { defaultFlags_ = flags; }

private:
  struct Child {
    std::unique_ptr<MuElement> element;
    unsigned flags;
    int value;
  };

  std::vector<Child>::iterator findChild(MuElement* element);
  int mainOf(const rfb::Point& p) const { return orientation_ == Horizontal ? p.x : p.y; }
  int preferredMain(MuElement* e, int cross);
  int preferredCross(MuElement* e, int main);
  std::vector<Child*> shownChildren();
  void sumMain(const std::vector<Child*>& shown, int cross, bool store, int& fixed, int& weights);
  int preferredMainSize(int cross);
  int preferredCrossSize(int main);

  int orientation_;
  int spacing_;
  unsigned defaultFlags_;
  std::vector<Child> children_;
};

extern MuLayout::Factory muLayoutFactory;

}  // namespace mui

#endif
