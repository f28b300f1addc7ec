#include "ui/cocoaDrawing.h"

#import <AppKit/AppKit.h>

#include "os/nsUtil.h"

namespace ui {

void drawImageInRect(NSImage* image, const NSRect& rect, double fraction) {
  [image drawInRect:rect
            fromRect:NSZeroRect
           operation:NSCompositeSourceOver
            fraction:fraction
      respectFlipped:YES
               hints:nil];
}

void drawImageAt(NSImage* image, const NSPoint& point, double fraction) {
  NSSize size = [image size];
  drawImageInRect(image, NSMakeRect(point.x, point.y, size.width, size.height), fraction);
}

void fillRoundedRect(NSRect rect, NSColor* colour, float radius) {
  [colour set];
  [[NSBezierPath bezierPathWithRoundedRect:rect xRadius:radius yRadius:radius] fill];
}

void fillRoundedRect(const rfb::Rect& rect, NSColor* colour, float radius) {
  fillRoundedRect(NSMakeRect(rect.tl.x, rect.tl.y, rect.br.x - rect.tl.x, rect.br.y - rect.tl.y),
                  colour, radius);
}

NSButton* makeImageButton(NSImage* image, NSImage* alternate, const char* tooltip) {
  NSSize size = [image size];
  NSButton* button =
      [[[NSButton alloc] initWithFrame:NSMakeRect(0, 0, size.width, size.height)] autorelease];
  [[button cell] setHighlightsBy:NSContentsCellMask];
  [button setBordered:NO];
  [button setImage:image];
  [button setAlternateImage:alternate];
  if (tooltip) [button setToolTip:os::nsStringFromUtf8(tooltip)];
  return button;
}

NSImage* iconForFile(NSString* path) {
  NSWorkspace* workspace = [NSWorkspace sharedWorkspace];
  NSImage* icon = [workspace iconForFile:path];
  return icon ? icon : [workspace iconForFileType:[path pathExtension]];
}

}  // namespace ui
