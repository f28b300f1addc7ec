// The platform peer of a toolkit element: what the portable element code asks of the window system.
#ifndef MUI_MUCOMMON_H
#define MUI_MUCOMMON_H

#include "rfb/Rect.h"

namespace mui {

// Sizes and positions are in pixels and refer to the element's box.
class MuCommon {
public:
  virtual ~MuCommon() {}
  virtual void setVisible(bool visible) = 0;
  virtual bool isVisible() = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void setFocus() = 0;
  virtual bool hasFocus() = 0;
  virtual void setTooltip(const char* text) = 0;
  virtual void setSize(const rfb::Point& size) = 0;
  virtual rfb::Point getSize() = 0;
  virtual int getPreferredWidth(int height) = 0;
  virtual int getPreferredHeight(int width) = 0;
  // Top-left of the box inside the parent's child origin.
  virtual void setPosition(const rfb::Point& pos) = 0;
  virtual rfb::Point getPosition() = 0;
  virtual void styleChanged() = 0;
  // rect is in element coordinates.
  virtual void scrollToVisible(const rfb::Rect& rect) = 0;
  virtual void invalidate(const rfb::Rect& rect) = 0;
};

}  // namespace mui

#endif
