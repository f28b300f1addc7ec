#include "ui/TextView.h"

#import <AppKit/AppKit.h>

#include "ui/viewUtil.h"

@implementation TextViewOC

- (BOOL)acceptsFirstResponder {
  if (cxx && cxx->callback()) return cxx->callback()->acceptsFirstResponder(cxx);
  return [super acceptsFirstResponder];
}

- (BOOL)canBecomeKeyView {
  if (cxx && cxx->callback()) return cxx->callback()->canBecomeKeyView(cxx);
  return [super canBecomeKeyView];
}

- (void)drawRect:(NSRect)rect {
  [super drawRect:rect];
  if (cxx) cxx->drawFocusRing();
}

- (BOOL)repaintIf:(BOOL)flag {
  if (flag) [self setNeedsDisplay:YES];
  return flag;
}

// A change of focus redraws the ring.
- (BOOL)becomeFirstResponder {
  return [self repaintIf:[super becomeFirstResponder]];
}

- (BOOL)resignFirstResponder {
  return [self repaintIf:[super resignFirstResponder]];
}

- (void)keyDown:(NSEvent*)event {
  if (!cxx) return;
  if (cxx->callback() && cxx->callback()->keyDown(cxx, event)) return;
  [super keyDown:event];
}

@end

namespace ui {

TextView::TextView(Callback* callback, bool selectable, bool plain)
    : focusRing(false),
      view_([[TextViewOC alloc] initWithFrame:ui::kInitialViewFrame]),
      metrics_(ui::TextMetrics::kLatestBehaviour),
      callback_(callback) {
  view_->cxx = this;
  [view_ setContinuousSpellCheckingEnabled:NO];
  [view_ setSelectable:selectable ? YES : NO];
  if (plain) {
    [[view_ textContainer] setLineFragmentPadding:0];
    [view_ setDrawsBackground:NO];
    [view_ setEditable:NO];
    SEL rollover = NSSelectorFromString(@"setUsesRolloverButtonForSelection:");
    if ([view_ respondsToSelector:rollover]) {
      typedef void (*SetFlag)(id, SEL, BOOL);
      IMP imp = [view_ methodForSelector:rollover];
      reinterpret_cast<SetFlag>(reinterpret_cast<void (*)()>(imp))(view_, rollover, NO);
    }
  }
}

TextView::~TextView() {
  view_->cxx = nullptr;
  [view_ release];
}

NSTextStorage* TextView::textStorage() const { return [view_ textStorage]; }

float TextView::lineFragmentPadding() const {
  return float([[view_ textContainer] lineFragmentPadding]);
}

int TextView::widthForHeight(int height) const {
  return metrics_.widthForHeight(textStorage(), height, int(lineFragmentPadding()));
}

int TextView::heightForWidth(int width) const {
  return metrics_.heightForWidth(textStorage(), width, int(lineFragmentPadding()));
}

void TextView::drawFocusRing() {
  if (!focusRing || !viewHasFocus(view_)) return;
  NSLayoutManager* layout = [view_ layoutManager];
  NSRect used = NSZeroRect;
  if (layout) used = [layout usedRectForTextContainer:[view_ textContainer]];
  // GNUstep has no focus-ring-only style, so filling would paint over the
  // text: a dotted frame is how its own controls show the focus.
  NSDottedFrameRect(used);
}

}  // namespace ui
