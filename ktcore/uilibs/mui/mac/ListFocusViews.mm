#include "mui/mac/ListFocusViews.h"

namespace {

const CGFloat kRingWidth = 2;

}  // namespace

@implementation ListScrollViewOC
- (void)drawRect:(NSRect)rect {
  [super drawRect:rect];
  NSWindow* window = [self window];
  if (![window isKeyWindow] || [window firstResponder] != [self documentView]) return;
  [[NSColor keyboardFocusIndicatorColor] set];
  NSFrameRectWithWidth([self bounds], kRingWidth);
}
@end

@implementation ListTableViewOC
- (BOOL)becomeFirstResponder {
  BOOL became = [super becomeFirstResponder];
  [[self enclosingScrollView] setNeedsDisplay:YES];
  return became;
}

- (BOOL)resignFirstResponder {
  BOOL resigned = [super resignFirstResponder];
  [[self enclosingScrollView] setNeedsDisplay:YES];
  return resigned;
}
@end
