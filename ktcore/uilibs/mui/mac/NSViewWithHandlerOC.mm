#include "mui/mac/NSViewWithHandlerOC.h"

#include "ui/MouseHandlerMac.h"

@implementation NSViewWithHandlerOC

- (void)setHandler:(ui::MouseHandlerMac*)h {
  handler = h;
}

- (ui::MouseHandlerMac*)handler {
  return handler;
}

- (void)mouseDown:(NSEvent*)event {
  if (!handler || handler->handleMouseEvent(event)) [super mouseDown:event];
}

- (void)mouseDragged:(NSEvent*)event {
  if (!handler || handler->handleMouseEvent(event)) [super mouseDragged:event];
}

- (void)mouseMoved:(NSEvent*)event {
  if (!handler || handler->handleMouseEvent(event)) [super mouseMoved:event];
}

- (void)mouseUp:(NSEvent*)event {
  if (!handler || handler->handleMouseEvent(event)) [super mouseUp:event];
}

- (void)mouseEntered:(NSEvent*)event {
  if (!handler || !handler->handleMouseEvent(event)) [super mouseEntered:event];
}

- (void)mouseExited:(NSEvent*)event {
  if (!handler || !handler->handleMouseEvent(event)) [super mouseExited:event];
}

- (void)rightMouseDown:(NSEvent*)event {
  if (!handler || !handler->handleMouseEvent(event)) [super rightMouseDown:event];
}

- (void)rightMouseUp:(NSEvent*)event {
  if (!handler || !handler->handleMouseEvent(event)) [super rightMouseUp:event];
}

- (NSMenu*)menuForEvent:(NSEvent*)event {
  if (handler && handler->handleContextMenuEvent(event)) return nil;
  return [super menuForEvent:event];
}

@end
