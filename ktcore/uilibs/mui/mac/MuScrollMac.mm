#include "mui/mac/MuScrollMac.h"

#import <AppKit/AppKit.h>

#include "mui/MuDialog.h"
#include "mui/mac/MuCommonMac.h"
#include "ui/SysColorsMac.h"
#include "ui/viewUtil.h"

namespace mui {

MuScroll* MuScrollMac::factory(MuContainer* parent, const char* name, int style) {
  return new MuScrollMac(parent, name, style);
}

MuScrollMac::MuScrollMac(MuContainer* parent, const char* name, int style)
    : MuScroll(parent, name, style),
      scrollView_([[NSScrollView alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]) {
  // GNUstep clips every view's drawing to its visible rectangle: nothing to switch on.
  frameObserver_.reset(new ui::ViewNotifyCxx(this, scrollView_));
  [scrollView_ setBorderType:(style & Border) ? NSBezelBorder : NSNoBorder];
  [scrollView_ setDrawsBackground:NO];
  setPeer(new MuCommonMac(this, scrollView_, rfb::Point(), rfb::Point()));
}

MuScrollMac::~MuScrollMac() {
  clear();
  frameObserver_.reset();
  [scrollView_ release];
}

void MuScrollMac::addChild(MuElement* child) {
  MuScroll::addChild(child);
  [scrollView_ setDocumentView:MuCommonMac::viewOf(child, false)];
  layout();
}

void MuScrollMac::removeChild(MuElement* child) {
  [scrollView_ setDocumentView:nil];
  MuScroll::removeChild(child);
}

rfb::Point MuScrollMac::getChildOffset() {
  NSClipView* content = [scrollView_ contentView];
  if (!content) return rfb::Point();
  // The clip view sits inside the border and beside the vertical scroller, which
  // GNUstep puts on the left.
  NSRect clip = [content frame];
  double top = clip.origin.y;
  if (![scrollView_ isFlipped]) top = [scrollView_ bounds].size.height - NSMaxY(clip);
  NSPoint origin = [content bounds].origin;
  int x = int(clip.origin.x) - int(origin.x);
  int y = int(top) + ([content isFlipped] ? -int(origin.y) : int(origin.y));
  return rfb::Point(x, y);
}

void MuScrollMac::layout() {
  if (MuDialog::layoutPutOff(this)) return;
  MuElement* child = getChild(0);
  if (!child) return;
  rfb::Point avail = getSize();
  if (getStyle() & Border) {
    rfb::Point border = getBorderSize();
    avail = rfb::Point(avail.x - 2 * border.x, avail.y - 2 * border.y);
  }
  rfb::Point size;
  bool horizontal, vertical;
  fitChild(avail, size, horizontal, vertical);
  [scrollView_ setHasHorizontalScroller:horizontal];
  [scrollView_ setHasVerticalScroller:vertical];
  child->setSize(size);
}

void MuScrollMac::styleChanged() {
  MuScroll::styleChanged();
  [scrollView_
      setBackgroundColor:ui::getNamedColor(effectiveStyle().background.c_str(), "contentBg")];
  [scrollView_ setDrawsBackground:YES];
}

rfb::Point MuScrollMac::getScrollPosition() {
  if (![scrollView_ contentView]) return rfb::Point();
  NSPoint origin = [scrollView_ documentVisibleRect].origin;
  return rfb::Point(int(origin.x), int(origin.y));
}

void MuScrollMac::scrollTo(const rfb::Point& pos) {
  [[scrollView_ documentView] scrollPoint:NSMakePoint(pos.x, pos.y)];
}

rfb::Point MuScrollMac::getBorderSize() {
  NSSize frame = ui::scrollFrameSizeForContent(scrollView_, false, false, NSZeroSize);
  return rfb::Point(int(frame.width / 2), int(frame.height / 2));
}

int MuScrollMac::getHorizontalScrollerHeight() {
  NSSize with = ui::scrollFrameSizeForContent(scrollView_, true, false, NSZeroSize);
  NSSize without = ui::scrollFrameSizeForContent(scrollView_, false, false, NSZeroSize);
  return int(with.height - without.height);
}

int MuScrollMac::getVerticalScrollerWidth() {
  NSSize with = ui::scrollFrameSizeForContent(scrollView_, false, true, NSZeroSize);
  NSSize without = ui::scrollFrameSizeForContent(scrollView_, false, false, NSZeroSize);
  return int(with.width - without.width);
}

// setSize lays out once the view has its new size; a move changes nothing inside.
void MuScrollMac::viewFrameChanged(NSView*) {
  MuCommonMac* peer = static_cast<MuCommonMac*>(getPeer());
  if (!peer || (!peer->isSizing() && peer->takeFrameSizeChange())) layout();
}

}  // namespace mui
