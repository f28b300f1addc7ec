#include "ui/NSViewAutoHider.h"

#import <AppKit/AppKit.h>

#include "ui/viewUtil.h"

@implementation NSViewAutoHiderOC
- (void)mouseEntered:(NSEvent*)event {
  if (cxx) cxx->mouseCrossed();
}
- (void)mouseExited:(NSEvent*)event {
  if (cxx) cxx->mouseCrossed();
}
@end

namespace ui {

NSViewAutoHider::NSViewAutoHider(NSView* view, int orientation, int inset,
                                 AutoHider::Callback* callback)
    : AutoHider(orientation, inset, callback),
      view_(view),
      container_(nil),
      owner_([[NSViewAutoHiderOC alloc] init]),
      viewTag_(0),
      containerTag_(0) {
  setWidget(this);
  owner_->cxx = this;
}

NSViewAutoHider::~NSViewAutoHider() {
  removeTrackingAreas();
  [view_ removeFromSuperview];
  container_ = nil;
  owner_->cxx = nullptr;
  [owner_ release];
}

void NSViewAutoHider::setPosition(const rfb::Point& at) {
  [view_ setFrameOrigin:NSMakePoint(at.x, at.y)];
}

rfb::Point NSViewAutoHider::size() {
  if (!view_) return rfb::Point();
  NSSize s = [view_ frame].size;
  return rfb::Point(int(s.width), int(s.height));
}

rfb::Point NSViewAutoHider::containerSize() {
  if (!container_) return rfb::Point();
  NSSize s = [container_ frame].size;
  return rfb::Point(int(s.width), int(s.height));
}

bool NSViewAutoHider::containerIsBottomUp() { return !container_ || ![container_ isFlipped]; }

void NSViewAutoHider::setContainer(NSView* container) {
  removeTrackingAreas();
  [view_ removeFromSuperview];
  container_ = container;
  if (container_) [container_ addSubview:view_];
  updateTrackingAreas();
  if (container_) applyPosition();
}

void NSViewAutoHider::updateTrackingAreas() {
  removeTrackingAreas();
  if (view_)
    viewTag_ = [view_ addTrackingRect:[view_ bounds] owner:owner_ userData:nullptr assumeInside:NO];
  if (container_)
    containerTag_ = [container_ addTrackingRect:[container_ bounds]
                                          owner:owner_
                                       userData:nullptr
                                   assumeInside:NO];
}

void NSViewAutoHider::reapply() {
  if (container_) applyPosition();
}

void NSViewAutoHider::removeTrackingAreas() {
  if (viewTag_) {
    [view_ removeTrackingRect:viewTag_];
    viewTag_ = 0;
  }
  if (containerTag_) {
    [container_ removeTrackingRect:containerTag_];
    containerTag_ = 0;
  }
}

bool NSViewAutoHider::isAttached() const { return [view_ superview] != nil; }

void NSViewAutoHider::mouseCrossed() {
  if (!container_) return;
  NSPoint mouse = [NSEvent mouseLocation];
  bool overPanel = NSMouseInRect(mouse, viewRectToScreen(view_, [view_ bounds]), NO);
  bool overContainer = NSMouseInRect(mouse, viewRectToScreen(container_, [container_ bounds]), NO);
  // Leaving the whole area keeps the panel as it is.
  if (!overPanel && !overContainer) return;
  if (overPanel != target()) start(overPanel, -1);
}

}  // namespace ui
