#include "mui/mac/MuFrameMac.h"

#import <AppKit/AppKit.h>

#include <algorithm>

#include "mui/MuDialog.h"
#include "mui/mac/MuCommonMac.h"
#include "ui/SysColorsMac.h"
#include "ui/controlText.h"

namespace {

const char kUnknownColourFallback[] = "#808080";
// Larger than any box's title and border, so that the content view is not cut to nothing.
const CGFloat kDecorationProbeSide = 1000;

}  // namespace

@implementation BackgroundFrameOC
- (void)drawRect:(NSRect)dirty {
  if (cxx) {
    const plat::Markup::Style& style = cxx->effectiveStyle();
    if (!style.background.isNull()) {
      [ui::getNamedColor(style.background.c_str(), kUnknownColourFallback) set];
      NSRectFill(dirty);
    }
  }
  [super drawRect:dirty];
  if (!cxx || cxx->box()) return;
  int type = cxx->getType();
  if (type == mui::MuFrame::Plain || type == mui::MuFrame::Titled) return;
  NSSize size = [self bounds].size;
  CGFloat w = size.width, h = size.height;
  [NSBezierPath setDefaultLineWidth:1];
  [[NSColor systemGrayColor] set];
  if (type == mui::MuFrame::Header || type == mui::MuFrame::Bordered)
    [NSBezierPath strokeLineFromPoint:NSMakePoint(0, h) toPoint:NSMakePoint(w, h)];
  if (type == mui::MuFrame::Footer || type == mui::MuFrame::Bordered)
    [NSBezierPath strokeLineFromPoint:NSMakePoint(0, 0) toPoint:NSMakePoint(w, 0)];
  if (type == mui::MuFrame::Bordered) {
    [NSBezierPath strokeLineFromPoint:NSMakePoint(0, h) toPoint:NSMakePoint(0, 0)];
    [NSBezierPath strokeLineFromPoint:NSMakePoint(w, h) toPoint:NSMakePoint(w, 0)];
  }
}
@end

namespace mui {

MuFrame* MuFrameMac::factory(MuContainer* parent, const char* name, const char* title, int type) {
  return new MuFrameMac(parent, name, title, type);
}

MuFrameMac::MuFrameMac(MuContainer* parent, const char* name, const char* title, int type)
    : MuFrame(parent, name, type), box_(nil), decoration_() {
  if (type == Titled) box_ = [[NSBox alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)];
  BackgroundFrameOC* background = [[BackgroundFrameOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)];
  background->cxx = this;
  background_ = background;
  frameObserver_.reset(new ui::ViewNotifyCxx(this, background_));
  mouseHandler_.reset(new ui::MouseHandlerMac(background_, this));
  [background_ setHandler:mouseHandler_.get()];
  if (box_) {
    if (title) {
      [box_ setTitlePosition:NSAtTop];
      ui::setControlText(box_, title);
    } else {
      [box_ setTitlePosition:NSNoTitle];
    }
    [box_ setContentViewMargins:NSMakeSize(0, 0)];
    [box_ setContentView:background_];
    decoration_ = measureDecoration();
    setPeer(new MuCommonMac(this, box_, rfb::Point(), rfb::Point()));
  } else {
    [background_ setAutoresizesSubviews:NO];
    setPeer(new MuCommonMac(this, background_, rfb::Point(), rfb::Point()));
  }
}

MuFrameMac::~MuFrameMac() {
  clear();
  mouseHandler_->stopClickTimer();
  [background_ setHandler:nullptr];
  frameObserver_.reset();
  ((BackgroundFrameOC*)background_)->cxx = nullptr;
  [background_ release];
  mouseHandler_.reset();
  [box_ release];
}

NSView* MuFrameMac::backgroundView() const { return background_; }

// The title and border take the same space at every size, but a box smaller than them
// reports a content view of size 0, not a negative one: the difference taken at that size
// (a new box, or one not laid out yet) would be too small, and so would the preferred size
// of a frame and the height left for its child.
rfb::Point MuFrameMac::measureDecoration() {
  NSSize before = [box_ frame].size;
  [box_ setFrameSize:NSMakeSize(kDecorationProbeSide, kDecorationProbeSide)];
  NSSize inner = [background_ bounds].size;
  [box_ setFrameSize:before];
  return rfb::Point(int(kDecorationProbeSide - inner.width),
                    int(kDecorationProbeSide - inner.height));
}

int MuFrameMac::getPreferredWidth(int height) {
  rfb::Point deco = decoration_, margins = getMargins();
  int w = deco.x + 2 * margins.x;
  if (MuElement* child = getChild(0))
    w += child->getPreferredWidth(height - deco.y - 2 * margins.y);
  return w;
}

int MuFrameMac::getPreferredHeight(int width) {
  rfb::Point deco = decoration_, margins = getMargins();
  int h = deco.y + 2 * margins.y;
  if (MuElement* child = getChild(0))
    h += child->getPreferredHeight(width - deco.x - 2 * margins.x);
  return h;
}

void MuFrameMac::styleChanged() {
  MuFrame::styleChanged();
  [background_ setNeedsDisplay:YES];
}

void MuFrameMac::addChild(MuElement* child) {
  MuFrame::addChild(child);
  if (NSView* view = MuCommonMac::viewOf(child, false))
    [background_ addSubview:view positioned:NSWindowAbove relativeTo:nil];
  layout();
}

void MuFrameMac::removeChild(MuElement* child) {
  if (NSView* view = MuCommonMac::viewOf(child, false)) [view removeFromSuperview];
  MuFrame::removeChild(child);
}

rfb::Point MuFrameMac::getChildOffset() {
  if (!box_) return rfb::Point();
  NSRect inner = [background_ frame];
  double y = inner.origin.y;
  if (![box_ isFlipped]) y = [box_ frame].size.height - inner.origin.y - inner.size.height;
  return rfb::Point(int(inner.origin.x), int(y));
}

void MuFrameMac::layout() {
  if (MuDialog::layoutPutOff(this)) return;
  MuElement* child = getChild(0);
  NSView* view = child ? MuCommonMac::viewOf(child, false) : nil;
  if (!view) return;
  NSRect b = [background_ bounds];
  rfb::Point m = getMargins();
  // Through the element, so the peer's insets apply and containers lay out their children.
  child->setPosition(rfb::Point(int(b.origin.x) + m.x, int(b.origin.y) + m.y));
  // A frame smaller than its margins (one in a dialog not fitted yet) leaves the
  // child empty, never of negative size, as the dialog does with its content.
  child->setSize(rfb::Point(std::max(0, int(b.size.width) - 2 * m.x),
                            std::max(0, int(b.size.height) - 2 * m.y)));
}

// setSize lays out once the view has its new size; a move changes nothing inside.
void MuFrameMac::viewFrameChanged(NSView*) {
  MuCommonMac* peer = static_cast<MuCommonMac*>(getPeer());
  if (!peer || (!peer->isSizing() && peer->takeFrameSizeChange())) layout();
}

}  // namespace mui
