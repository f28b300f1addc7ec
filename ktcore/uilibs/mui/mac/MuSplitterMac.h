// The Cocoa splitter: a custom view that holds the panes' views, draws the sashes and
// gives them a resize cursor. Objective-C++ only.
#ifndef MUI_MAC_MUSPLITTERMAC_H
#define MUI_MAC_MUSPLITTERMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuSplitter.h"
#include "ui/CustomView.h"
#include "ui/ViewNotify.h"

namespace mui {

class MuSplitterMac : public MuSplitter, public ui::CustomView::Callback, public ui::ViewNotify {
public:
  // The muSplitterFactory hook.
  static MuSplitter* factory(MuContainer* parent, const char* name, int orientation, int sashStyle,
                             int keepSizes);

  MuSplitterMac(MuContainer* parent, const char* name, int orientation, int sashStyle,
                int keepSizes);
  ~MuSplitterMac() override;

  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  void setPaneShown(bool shown, int index) override;
  void layout() override;
  void beginDrag() override;
  void endDrag() override;

  void draw(ui::CustomView* view, const rfb::Rect& dirty) override;
  void resetCursorRects(ui::CustomView* view) override;
  void viewFrameChanged(NSView* view) override;

  NSView* view() const;

private:
  // Sash i in view coordinates: along x over the full height for panes side by side,
  // along y over the full width for stacked ones.
  NSRect sashRect(int index, double from, double to);
  void track();

  std::unique_ptr<ui::CustomView> view_;
  std::unique_ptr<ui::ViewNotifyCxx> frameObserver_;
  // GNUstep has no tracking areas: a tracking rectangle over the bounds.
  NSTrackingRectTag trackingTag_;
};

}  // namespace mui
#endif

#endif
