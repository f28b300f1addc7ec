#include "mui/mac/MuCommonMac.h"

#import <AppKit/AppKit.h>

#include <cmath>

#include "mui/MuContainer.h"
#include "mui/MuDialog.h"
#include "os/nsUtil.h"
#include "plat/Assert.h"
#include "ui/AttrString.h"
#include "ui/viewUtil.h"

namespace mui {

namespace {

NSRect cocoaRect(const rfb::Rect& rect) {
  return NSMakeRect(rect.tl.x, rect.tl.y, rect.width(), rect.height());
}

}  // namespace

MuCommonMac::MuCommonMac(MuElement* element, NSView* view, rfb::Point leadingInset,
                         rfb::Point trailingInset)
    : element_(element),
      view_(view),
      metrics_(1),
      leading_(leadingInset),
      trailing_(trailingInset),
      sizing_(false),
      seenSize_(view ? [view frame].size : NSZeroSize) {}

MuCommonMac::~MuCommonMac() {}

NSView* MuCommonMac::viewOf(MuElement* e, bool assertPeer) {
  MuElement* element = e;
  PLAT_ASSERT(element);
  MuCommonMac* c = dynamic_cast<MuCommonMac*>(element->getPeer());
  bool assertCommon = assertPeer;
  PLAT_ASSERT(!assertCommon || c);
  return c ? c->view_ : nil;
}

MuElement* MuCommonMac::findElementForView(MuElement* element, NSView* view) {
  if (!element) return nullptr;
  MuCommonMac* c = dynamic_cast<MuCommonMac*>(element->getPeer());
  if (c && c->view_ == view) return element;
  if (MuContainer* container = dynamic_cast<MuContainer*>(element)) {
    int n = container->getChildCount();
    for (int i = 0; i < n; i++)
      if (MuElement* found = findElementForView(container->getChild(i), view)) return found;
  }
  return nullptr;
}

void MuCommonMac::focusView(MuElement* element, NSView* view) {
  if (![view acceptsFirstResponder]) return;
  MuDialog::settleLayout(element);
  [[view window] makeFirstResponder:view];
}

void MuCommonMac::setInsets(rfb::Point leading, rfb::Point trailing) {
  leading_ = leading;
  trailing_ = trailing;
}

void MuCommonMac::setVisible(bool visible) { [view_ setHidden:!visible]; }

bool MuCommonMac::isVisible() { return ![view_ isHidden]; }

void MuCommonMac::setEnabled(bool enabled) {
  if ([view_ isKindOfClass:[NSControl class]]) [(NSControl*)view_ setEnabled:enabled];
}

void MuCommonMac::setFocus() { focusView(element_, view_); }

bool MuCommonMac::hasFocus() { return ui::viewHasFocus(view_); }

void MuCommonMac::setTooltip(const char* text) {
  [view_ removeAllToolTips];
  [view_ setToolTip:os::nsStringFromUtf8(text)];
}

void MuCommonMac::setSize(const rfb::Point& size) {
  NSRect frame = [view_ frame];
  frame.size = NSMakeSize(leading_.x + size.x + trailing_.x, leading_.y + size.y + trailing_.y);
  setFrame(frame);
}

void MuCommonMac::setFrame(NSRect frame) {
  struct Sizing {
    bool& flag;
    bool outer;
    ~Sizing() { flag = outer; }
  } sizing{sizing_, sizing_};
  sizing_ = true;
  if (NSEqualPoints(frame.origin, [view_ frame].origin))
    [view_ setFrameSize:frame.size];
  else
    [view_ setFrame:frame];
  seenSize_ = [view_ frame].size;
}

bool MuCommonMac::takeFrameSizeChange() {
  NSSize size = [view_ frame].size;
  if (NSEqualSizes(size, seenSize_)) return false;
  seenSize_ = size;
  return true;
}

rfb::Point MuCommonMac::getSize() {
  rfb::Point size;
  if (view_) {
    NSSize frame = [view_ frame].size;
    size = rfb::Point(int(frame.width), int(frame.height));
  }
  return rfb::Point(size.x - leading_.x - trailing_.x, size.y - leading_.y - trailing_.y);
}

int MuCommonMac::getPreferredWidth(int height) {
  ui::AttrString space(" ", true);
  return metrics_.widthForHeight(space, height, ui::TextMetrics::kPaddingUnchanged);
}

int MuCommonMac::getPreferredHeight(int width) {
  ui::AttrString space(" ", true);
  return metrics_.heightForWidth(space, width, ui::TextMetrics::kPaddingUnchanged);
}

void MuCommonMac::setPosition(const rfb::Point& pos) {
  NSView* view = view_;
  PLAT_SOFT_ASSERT([[view superview] isFlipped]);
  [view setFrameOrigin:NSMakePoint(pos.x - leading_.x, pos.y - leading_.y)];
}

rfb::Point MuCommonMac::getPosition() {
  NSRect frame = [view_ frame];
  rfb::Point pos(int(frame.origin.x), int(frame.origin.y));
  NSView* superview = [view_ superview];
  if (superview && ![superview isFlipped])
    pos.y = int([superview bounds].size.height) - (pos.y + int(frame.size.height));
  if (MuContainer* parent = element_ ? element_->getParent() : nullptr)
    pos = pos.translate(parent->getChildOffset());
  return pos.translate(leading_);
}

void MuCommonMac::styleChanged() {}

void MuCommonMac::scrollToVisible(const rfb::Rect& rect) {
  [view_ scrollRectToVisible:cocoaRect(rect)];
}

void MuCommonMac::invalidate(const rfb::Rect& rect) {
  [view_ setNeedsDisplayInRect:cocoaRect(rect)];
}

}  // namespace mui
