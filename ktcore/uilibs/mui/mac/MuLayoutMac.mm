#include "mui/mac/MuLayoutMac.h"

#import <AppKit/AppKit.h>

#include <algorithm>

#include "mui/MuDialog.h"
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

// GNUstep clips every view's drawing to its superview, so the part of a child drawn
// outside its element's rectangle (a bezel in its insets) would be cut off at our edges.
// Our view reaches out by the children's largest insets instead, its bounds shifted so
// that the children keep their coordinates.
void MuLayoutMac::layout() {
  if (MuDialog::layoutPutOff(this)) return;
  rfb::Point lead, trail;
  for (int i = 0; i < getChildCount(); i++) {
    MuCommonMac* peer = dynamic_cast<MuCommonMac*>(getChild(i)->getPeer());
    if (!peer) continue;
    lead = rfb::Point(std::max(lead.x, peer->leadingInset().x),
                      std::max(lead.y, peer->leadingInset().y));
    trail = rfb::Point(std::max(trail.x, peer->trailingInset().x),
                       std::max(trail.y, peer->trailingInset().y));
  }
  MuCommonMac* own = static_cast<MuCommonMac*>(getPeer());
  rfb::Point oldLead = own->leadingInset(), oldTrail = own->trailingInset();
  if (lead != oldLead || trail != oldTrail) {
    NSRect f = [view_ frame];
    double x = f.origin.x + oldLead.x, y = f.origin.y + oldLead.y;
    double w = f.size.width - oldLead.x - oldTrail.x, h = f.size.height - oldLead.y - oldTrail.y;
    own->setInsets(lead, trail);
    // The frame grows by the insets around the same box: nothing to lay out for it.
    own->setFrame(NSMakeRect(x - lead.x, y - lead.y, w + lead.x + trail.x, h + lead.y + trail.y));
    [view_ setBoundsOrigin:NSMakePoint(-lead.x, -lead.y)];
  }
  MuLayout::layout();
}

void MuLayoutMac::relayout() {
  layout();
  [view_ setNeedsDisplay:YES];
}

// setSize lays out once the view has its new size; a move changes nothing inside.
void MuLayoutMac::viewFrameChanged(NSView*) {
  MuCommonMac* peer = static_cast<MuCommonMac*>(getPeer());
  if (!peer || (!peer->isSizing() && peer->takeFrameSizeChange())) layout();
}

}  // namespace mui
