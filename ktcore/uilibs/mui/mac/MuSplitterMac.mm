#include "mui/mac/MuSplitterMac.h"

#import <AppKit/AppKit.h>

#include "mui/mac/MuCommonMac.h"
#include "ui/SysColorsMac.h"

namespace mui {

static const int kFramedSashStyle = 2;

MuSplitter* MuSplitterMac::factory(MuContainer* parent, const char* name, int orientation,
                                   int sashStyle, int keepSizes) {
  return new MuSplitterMac(parent, name, orientation, sashStyle, keepSizes);
}

MuSplitterMac::MuSplitterMac(MuContainer* parent, const char* name, int orientation, int sashStyle,
                             int keepSizes)
    : MuSplitter(parent, name, orientation, sashStyle, keepSizes),
      view_(new ui::CustomView(this, this, nullptr, nullptr)),
      trackingTag_(0) {
  [view_->view() setAutoresizesSubviews:NO];
  frameObserver_.reset(new ui::ViewNotifyCxx(this, view_->view()));
  setPeer(new MuCommonMac(this, view_->view(), rfb::Point(), rfb::Point()));
  track();
}

MuSplitterMac::~MuSplitterMac() {
  // The panes' views leave ours while it still exists.
  clear();
  if (trackingTag_) [view_->view() removeTrackingRect:trackingTag_];
  frameObserver_.reset();
  view_.reset();
}

NSView* MuSplitterMac::view() const { return view_->view(); }

void MuSplitterMac::track() {
  NSView* v = view_->view();
  if (trackingTag_) [v removeTrackingRect:trackingTag_];
  trackingTag_ = [v addTrackingRect:[v bounds] owner:v userData:NULL assumeInside:NO];
}

void MuSplitterMac::addChild(MuElement* child) {
  if (NSView* childView = MuCommonMac::viewOf(child, false)) [view_->view() addSubview:childView];
  MuSplitter::addChild(child);
}

void MuSplitterMac::removeChild(MuElement* child) {
  if (NSView* childView = MuCommonMac::viewOf(child, false)) [childView removeFromSuperview];
  MuSplitter::removeChild(child);
}

void MuSplitterMac::setPaneShown(bool shown, int index) {
  MuElement* child = getChild(index);
  NSView* childView = MuCommonMac::viewOf(child, true);
  child->setShown(shown);
  if (shown) {
    [childView setFrameSize:[childView frame].size];
    int before = previousShownPane(index);
    if (before >= 0)
      [view_->view() addSubview:childView
                     positioned:NSWindowAbove
                     relativeTo:MuCommonMac::viewOf(getChild(before), true)];
    else
      [view_->view() addSubview:childView
                     positioned:NSWindowBelow
                     relativeTo:MuCommonMac::viewOf(getChild(0), true)];
  } else {
    [childView removeFromSuperview];
  }
  layout();
  [view_->view() setNeedsDisplay:YES];
}

void MuSplitterMac::layout() {
  MuSplitter::layout();
  if (NSWindow* window = [view_->view() window])
    [window invalidateCursorRectsForView:view_->view()];
}

void MuSplitterMac::beginDrag() {
  // The resize cursor stays while the pointer runs ahead of the sash.
  [[view_->view() window] disableCursorRects];
}

void MuSplitterMac::endDrag() {
  NSWindow* window = [view_->view() window];
  [window enableCursorRects];
  [window resetCursorRects];
}

NSRect MuSplitterMac::sashRect(int index, double from, double to) {
  double p = getSashPosition(index), w = getSashWidthAt(index);
  if (getOrientation() == Stacked) return NSMakeRect(from, p, to - from, w);
  return NSMakeRect(p, from, w, to - from);
}

void MuSplitterMac::resetCursorRects(ui::CustomView*) {
  NSView* v = view_->view();
  NSSize size = [v bounds].size;
  bool stacked = getOrientation() == Stacked;
  NSCursor* cursor = stacked ? [NSCursor resizeUpDownCursor] : [NSCursor resizeLeftRightCursor];
  for (int i = 0; i + 1 < getChildCount(); i++)
    [v addCursorRect:sashRect(i, 0, stacked ? size.width : size.height) cursor:cursor];
}

void MuSplitterMac::draw(ui::CustomView*, const rfb::Rect& dirty) {
  bool stacked = getOrientation() == Stacked;
  double from = stacked ? dirty.tl.x : dirty.tl.y, to = stacked ? dirty.br.x : dirty.br.y;
  NSColor* sash = ui::getNamedColor("disabledText", "#808080");
  NSColor* edge = ui::getNamedColor("contentBg", "#808080");
  for (int i = 0; i + 1 < getChildCount(); i++) {
    NSRect r = sashRect(i, from, to);
    if (getSashWidthAt(i) == 0) continue;
    if (getSashStyle() != kFramedSashStyle) {
      [sash set];
      NSRectFill(r);
      continue;
    }
    // A framed sash: one-pixel edges of the content colour around the sash colour.
    NSRect first = r, last = r, inner = r;
    if (stacked) {
      first.size.height = last.size.height = 1;
      last.origin.y += r.size.height - 1;
      inner = NSInsetRect(r, 0, 1);
    } else {
      first.size.width = last.size.width = 1;
      last.origin.x += r.size.width - 1;
      inner = NSInsetRect(r, 1, 0);
    }
    [sash set];
    NSRectFill(inner);
    [edge set];
    NSRectFill(first);
    NSRectFill(last);
  }
}

void MuSplitterMac::viewFrameChanged(NSView*) {
  track();
  layout();
}

}  // namespace mui
