// The Cocoa scroll box: an NSScrollView whose document view is the child's view.
// Objective-C++ only.
#ifndef MUI_MAC_MUSCROLLMAC_H
#define MUI_MAC_MUSCROLLMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuScroll.h"
#include "ui/ViewNotify.h"

// Fits an AppKit scroll view to the toolkit's scroll interface: child, layout, scroll position and
// scroller sizes go through the overrides, while frame changes come back through viewFrameChanged
// by way of the observer held beside the view.
@class NSScrollView;

namespace mui {

class MuScrollMac : public MuScroll, public ui::ViewNotify {
public:
  // The muScrollFactory hook.
  static MuScroll* factory(MuContainer* parent, const char* name, int style);

  MuScrollMac(MuContainer* parent, const char* name, int style);
  ~MuScrollMac() override;

  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  rfb::Point getChildOffset() override;
  void layout() override;
  void styleChanged() override;
  rfb::Point getScrollPosition() override;
  void scrollTo(const rfb::Point& pos) override;
  rfb::Point getBorderSize() override;
  int getHorizontalScrollerHeight() override;
  int getVerticalScrollerWidth() override;
  void viewFrameChanged(NSView* view) override;

  NSScrollView* scrollView() const { return scrollView_; }

private:
  NSScrollView* scrollView_;
  // A member outlives the destructor's body, so the body has to reset this first if it releases
  // the view being observed.
  std::unique_ptr<ui::ViewNotifyCxx> frameObserver_;
};

}  // namespace mui
#endif

#endif
