#include "mui/mac/MuLayoutMac.h"

#import <AppKit/AppKit.h>

#include "mui/mac/MuCommonMac.h"
#include "mui/mac/NSViewWithHandlerOC.h"

namespace mui {

MuLayout* MuLayoutMac::factory(MuContainer* parent, const char* name, int orientation) {
  return new MuLayoutMac(parent, name, orientation);
}

MuLayoutMac::MuLayoutMac(MuContainer* parent, const char* name, int orientation)
    : MuLayout(parent, name, orientation),
      view_([[NSViewWithHandlerOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]) {
  // GNUstep clips every view's drawing to its visible rectangle: nothing to switch on.
  [view_ setAutoresizesSubviews:NO];
  mouseHandler_.reset(new ui::MouseHandlerMac(view_, this));
  [view_ setHandler:mouseHandler_.get()];
  frameObserver_.reset(new ui::ViewNotifyCxx(this, view_));
  setPeer(new MuCommonMac(this, view_, rfb::Point(), rfb::Point()));
}

MuLayoutMac::~MuLayoutMac() {
  // The children's views leave ours while it still exists.
  clear();
  [view_ setHandler:nullptr];
  mouseHandler_.reset();
  frameObserver_.reset();
  [view_ release];
}

NSView* MuLayoutMac::view() const { return view_; }

void MuLayoutMac::addChild(MuElement* child) {
  MuLayout::addChild(child);
  if (NSView* childView = MuCommonMac::viewOf(child, false)) [view_ addSubview:childView];
  layout();
}

void MuLayoutMac::removeChild(MuElement* child) {
  if (NSView* childView = MuCommonMac::viewOf(child, false)) [childView removeFromSuperview];
  MuLayout::removeChild(child);
  layout();
}

void MuLayoutMac::relayout() {
  layout();
  [view_ setNeedsDisplay:YES];
}

void MuLayoutMac::viewFrameChanged(NSView*) { layout(); }

}  // namespace mui
