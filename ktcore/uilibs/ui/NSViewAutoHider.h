// The auto-hider over AppKit views: the panel is a view sliding inside a
// container view, shown while the mouse is over it and hidden when the mouse
// moves into the rest of the container. Objective-C++ only.
#ifndef UI_NSVIEWAUTOHIDER_H
#define UI_NSVIEWAUTOHIDER_H

#ifdef __OBJC__
#import <AppKit/NSView.h>

#include "ui/AutoHider.h"

@class NSViewAutoHiderOC;

namespace ui {

class NSViewAutoHider : public AutoHider, public AutoHider::Widget {
public:
  // No container yet; view is not owned.
  NSViewAutoHider(NSView* view, int orientation, int inset, AutoHider::Callback* callback);
  // Leaves the view outside any superview and without tracking rectangles.
  ~NSViewAutoHider() override;

  void setPosition(const rfb::Point& at) override;
  rfb::Point size() override;
  rfb::Point containerSize() override;
  bool containerIsBottomUp() override;

  // Moves the view into container (none for nil) and places it there.
  void setContainer(NSView* container);
  // Tracks the view's and the container's bounds as they are now.
  void updateTrackingAreas();
  // Places the panel again after its or the container's size changed.
  void reapply();
  void removeTrackingAreas();
  bool isAttached() const;
  // The mouse entered or left the panel or the container.
  void mouseCrossed();

  NSView* view() const { return view_; }
  NSView* container() const { return container_; }

private:
  NSView* view_;
  NSView* container_;
  NSViewAutoHiderOC* owner_;
  // 0 when absent.
  NSTrackingRectTag viewTag_;
  NSTrackingRectTag containerTag_;
};

}  // namespace ui

@interface NSViewAutoHiderOC : NSResponder {
@public
  ui::NSViewAutoHider* cxx;
}
@end
#endif

#endif
