#include "mui/mac/MuLineMac.h"

#import <AppKit/AppKit.h>

#include "mui/mac/MuCommonMac.h"
#include "ui/SysColorsMac.h"

@implementation MuLineOC
- (void)drawRect:(NSRect)rect {
  if (cxx) {
    // Drawn from the bounds, not from rect: a partial redraw must not move the halves
    // of an etched line. Drawing outside rect is clipped away.
    NSRect r = [self bounds];
    if (cxx->getType() == mui::MuLine::Color) {
      [ui::getNamedColor(cxx->effectiveStyle().color.c_str(), "contentText") set];
      NSRectFill(r);
    } else {
      [ui::getNamedColor("disabledText", "#808080") set];
      NSRectFill(r);
      if (cxx->isHorizontal()) {
        r.origin.y += r.size.height / 2;
      } else {
        r.origin.x += r.size.width / 2;
      }
      [ui::getNamedColor("contentBg", "#808080") set];
      NSRectFill(r);
    }
  }
  [super drawRect:rect];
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

}  // namespace mui
