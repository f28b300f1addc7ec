#include "mui/mac/MuLineMac.h"

#import <AppKit/AppKit.h>

#include "mui/mac/MuCommonMac.h"
#include "ui/SysColorsMac.h"

@implementation MuLineOC
- (void)drawRect:(NSRect)dirty {
  if (cxx) cxx->draw(dirty);
  [super drawRect:dirty];
}
@end

namespace mui {

MuLine* MuLineMac::factory(MuContainer* parent, const char* name, bool horizontal, int type,
                           int thickness) {
  return new MuLineMac(parent, name, horizontal, type, thickness);
}

MuLineMac::MuLineMac(MuContainer* parent, const char* name, bool horizontal, int type,
                     int thickness)
  : MuLine(parent, name, horizontal, type, thickness),
    view_([[MuLineOC alloc] initWithFrame:NSMakeRect(0, 0, 1, 1)]) {
  // GNUstep clips every view's drawing to its visible rectangle: nothing to switch on.
  view_->cxx = this;
  setPeer(new MuCommonMac(this, view_, rfb::Point(), rfb::Point()));
}

MuLineMac::~MuLineMac() {
  view_->cxx = nullptr;
  [view_ release];
}

void MuLineMac::styleChanged() {
  MuLine::styleChanged();
  [view_ setNeedsDisplay:YES];
}

void MuLineMac::draw(NSRect) {
  // From the bounds, not the dirty rectangle: the halves of an etched line lie where
  // the line is, whatever part of it is redrawn (the drawing is clipped to that part).
  NSRect r = [view_ bounds];
  if (getType() == Color) {
    [ui::getNamedColor(effectiveStyle().color.c_str(), "contentText") set];
    NSRectFill(r);
    return;
  }
  [ui::getNamedColor("disabledText", "#808080") set];
  NSRectFill(r);
  if (isHorizontal())
    r.origin.y += r.size.height / 2;
  else
    r.origin.x += r.size.width / 2;
  [ui::getNamedColor("contentBg", "#808080") set];
  NSRectFill(r);
}

}  // namespace mui
