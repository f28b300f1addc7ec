// A single-child container that shows its child through a scrollable viewport, with
// scrollers only where the child does not fit.
#ifndef MUI_MUSCROLL_H
#define MUI_MUSCROLL_H

#include <cstdint>

#include "mui/MuContainer.h"

namespace mui {

class MuScroll : public MuContainerSingle {
public:
  enum Style : uint32_t { Vertical = 0x1, Horizontal = 0x2, Border = 0x4 };

  typedef MuScroll* (*Factory)(MuContainer* parent, const char* name, int style);

  // The child is made afterwards with the box as its parent.
  static MuScroll* create(MuContainer* parent, const char* name, int style);

  MuScroll(MuContainer* parent, const char* name, int style);

  // The visible origin inside the child.
  virtual rfb::Point getScrollPosition();
  virtual void scrollTo(const rfb::Point& pos);
  // The preferred sizes never exceed it.
  virtual void setMaxSize(const rfb::Point& size);
  // Thickness of the border on one side, per axis.
  virtual rfb::Point getBorderSize();
  virtual int getHorizontalScrollerHeight();
  virtual int getVerticalScrollerWidth();
  // The room border and scrollers take when the style allows them.
  virtual rfb::Point getDecorationSize();

  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  const char* typeName() override;
  plat::DString describe() override;

  // Sizes the child for avail and decides which scrollers it needs.
  void fitChild(rfb::Point avail, rfb::Point& child, bool& horizontal, bool& vertical);
  // One axis of fitChild. decided skips the check (the scroller is already there);
  // keepOther leaves the other axis of child as it is.
  void fitVertical(bool& decided, bool keepOther, rfb::Point& avail, rfb::Point& child);
  void fitHorizontal(bool& decided, bool keepOther, rfb::Point& avail, rfb::Point& child);

  int getStyle() const { return style_; }
  rfb::Point getMaxSize() const { return maxSize_; }

private:
  int style_;
  rfb::Point maxSize_;
};

extern MuScroll::Factory muScrollFactory;

}  // namespace mui

#endif
