// A container showing its one child through a scrollable viewport: the child gets the
// size it needs in the scrolling directions, scrollers only when it does not fit.
#ifndef MUI_MUSCROLL_H
#define MUI_MUSCROLL_H

#include "mui/MuContainer.h"

namespace mui {

class MuScroll : public MuContainerSingle {
public:
  enum Style : int { Vertical = 0x1, Horizontal = 0x2, Border = 0x4 };

  typedef MuScroll* (*Factory)(MuContainer* parent, const char* name, int style);

  // The child is made afterwards with the box as its parent.
  static MuScroll* create(MuContainer* parent, const char* name, int style);

  MuScroll(MuContainer* parent, const char* name, int style);

  virtual rfb::Point getScrollPosition();
  virtual void scrollTo(const rfb::Point& position);
  // The preferred sizes never exceed it.
  virtual void setMaxSize(const rfb::Point& size);
  // One side's thickness per axis.
  virtual rfb::Point getBorderSize();
  virtual int getHorizontalScrollerHeight();
  virtual int getVerticalScrollerWidth();
  // The room border and scrollers take.
  virtual rfb::Point getDecorationSize();

  int getPreferredWidth(int height) override;
  int getPreferredHeight(int width) override;
  const char* typeName() override;
  plat::DString describe() override;

  // The child's size in avail and which scrollers it needs.
  void fitChild(rfb::Point avail, rfb::Point& child, bool& horizontal, bool& vertical);
  // One axis's check; decided skips it, keepOther keeps the child's other axis. True when
  // the scroller is needed; avail loses its room.
  bool fitVertical(bool decided, bool keepOther, rfb::Point& avail, rfb::Point& child);
  bool fitHorizontal(bool decided, bool keepOther, rfb::Point& avail, rfb::Point& child);

  int getStyle() const { return style_; }
  rfb::Point getMaxSize() const { return maxSize_; }

private:
  int style_;
  rfb::Point maxSize_;
};

extern MuScroll::Factory muScrollFactory;

}  // namespace mui

#endif
