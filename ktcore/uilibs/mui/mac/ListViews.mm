#include "mui/mac/ListViews.h"

#include "mui/mac/MuListMac.h"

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

// GNUstep's own handler of its clip view's size changes (it sizes the last column).
@interface NSTableView (ClipViewChanges)
- (void)superviewFrameChanged:(NSNotification*)notification;
@end

@implementation ListTableViewOC
- (void)mouseDown:(NSEvent*)event {
  NSPoint at = [self convertPoint:[event locationInWindow] fromView:nil];
  BOOL onNoRow = [self rowAtPoint:at] < 0;
  [super mouseDown:event];
  if (onNoRow && [self allowsEmptySelection] && [self numberOfSelectedRows] > 0)
    [self deselectAll:nil];
}

- (void)superviewFrameChanged:(NSNotification*)notification {
  [super superviewFrameChanged:notification];
  if (cxx) cxx->sizeColumns();
}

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

@implementation TextFieldCellOC
- (NSRect)titleRectForBounds:(NSRect)bounds {
  NSRect r = [super titleRectForBounds:bounds];
  r.origin.y =
      bounds.origin.y - 0.5 + (bounds.size.height - [[self attributedStringValue] size].height) / 2;
  return r;
}

- (void)drawInteriorWithFrame:(NSRect)frame inView:(NSView*)view {
  if ([self drawsBackground]) {
    [[self backgroundColor] set];
    NSRectFill(frame);
  }
  [[self attributedStringValue] drawInRect:NSInsetRect([self titleRectForBounds:frame], 2, 0)];
}
@end
