#include "ui/viewUtil.h"

#import <AppKit/AppKit.h>

#include <algorithm>

#include "ui/screens.h"

namespace ui {

namespace {

const NSRect kInitialFrame = {{0, 0}, {1, 1}};

bool isNonCharacter(unsigned c) {
  return (c >= 0xd800 && c <= 0xdfff) || (c >= 0xfdd0 && c <= 0xfdef) || c == 0xfffe || c == 0xffff;
}

NSPoint eventScreenLocation(NSEvent* event) {
  NSWindow* window = [event window];
  NSPoint location = [event locationInWindow];
  return window ? [window convertBaseToScreen:location] : location;
}

}  // namespace

NSPoint viewPointToScreen(NSView* view, NSPoint point) {
  return [[view window] convertBaseToScreen:[view convertPoint:point toView:nil]];
}

NSPoint screenPointToView(NSView* view, NSPoint point) {
  return [view convertPoint:[[view window] convertScreenToBase:point] fromView:nil];
}

NSRect viewRectToScreen(NSView* view, NSRect rect) {
  if (!view) return NSZeroRect;
  NSRect inWindow = [view convertRect:rect toView:nil];
  inWindow.origin = [[view window] convertBaseToScreen:inWindow.origin];
  return inWindow;
}

bool viewHasFocus(NSView* view) {
  if (!view) return false;
  id responder = [[view window] firstResponder];
  if (responder == view) return true;
  return [view isKindOfClass:[NSTextField class]] && [responder isKindOfClass:[NSTextView class]] &&
         [responder delegate] == (id)view;
}

void endFieldEditing(NSWindow* window) {
  id responder = [window firstResponder];
  if ([responder isKindOfClass:[NSTextView class]] && [responder isFieldEditor])
    [window makeFirstResponder:nil];
}

namespace {

// NSControl's own -sizeToFit gives the frame its cell's size, which NSView's own
// -setFrameSize: takes as it is (a negative side as 0). For such a control the
// size is read from the cell: resizing the view there and back would redo its
// cursor rectangles and its subviews, and post two frame changes, twice.
bool fitsToCellSize(NSView* view) {
  static const IMP controlFit = [NSControl instanceMethodForSelector:@selector(sizeToFit)];
  static const IMP viewResize = [NSView instanceMethodForSelector:@selector(setFrameSize:)];
  return [view isKindOfClass:[NSControl class]] &&
         [view methodForSelector:@selector(sizeToFit)] == controlFit &&
         [view methodForSelector:@selector(setFrameSize:)] == viewResize;
}

}  // namespace

NSSize sizeToFit(NSView* view, bool restore) {
  if (restore && fitsToCellSize(view)) {
    NSSize cell = [[(NSControl*)view cell] cellSize];
    return NSMakeSize(std::max<CGFloat>(cell.width, 0), std::max<CGFloat>(cell.height, 0));
  }
  NSSize before = [view frame].size;
  if ([view respondsToSelector:@selector(sizeToFit)]) [(id)view sizeToFit];
  NSSize fitted = [view frame].size;
  if (restore) [view setFrameSize:before];
  return fitted;
}

// GNUstep's views have no clipsToBounds; they clip to their bounds anyway.
NSSize defaultTextFieldSize() {
  NSTextField* field = [[NSTextField alloc] initWithFrame:kInitialFrame];
  [field setSelectable:YES];
  [field setEditable:YES];
  NSSize size = sizeToFit(field, false);
  [field release];
  return size;
}

NSSize defaultButtonSize(NSButtonType type, NSBezelStyle bezel) {
  NSButton* button = [[NSButton alloc] initWithFrame:kInitialFrame];
  [button setBezelStyle:bezel];
  [button setButtonType:type];
  [button setTitle:@""];
  NSSize size = sizeToFit(button, false);
  [button release];
  return size;
}

// GNUstep computes these from the presence of the scrollers and the border only.
NSSize scrollContentSizeForFrame(NSScrollView* view, bool horizontalScroller, bool verticalScroller,
                                 NSSize frame) {
  return [NSScrollView contentSizeForFrameSize:frame
                         hasHorizontalScroller:horizontalScroller
                           hasVerticalScroller:verticalScroller
                                    borderType:[view borderType]];
}

NSSize scrollFrameSizeForContent(NSScrollView* view, bool horizontalScroller, bool verticalScroller,
                                 NSSize content) {
  return [NSScrollView frameSizeForContentSize:content
                         hasHorizontalScroller:horizontalScroller
                           hasVerticalScroller:verticalScroller
                                    borderType:[view borderType]];
}

void disableScrollElasticity(NSScrollView* view) {
  [view setHorizontalScrollElasticity:NSScrollElasticityNone];
  [view setVerticalScrollElasticity:NSScrollElasticityNone];
}

void placeWindowTopLeft(NSWindow* window, const rfb::Point& topLeft, NSScreen* screen) {
  const int mainHeight = (int)mainDisplayBounds().size.height;
  int x = topLeft.x, y = topLeft.y;
  if (screen) {
    NSRect visible = [screen visibleFrame];
    NSSize size = [window frame].size;
    const int width = (int)size.width, height = (int)size.height;
    const int left = (int)visible.origin.x, right = (int)(visible.origin.x + visible.size.width);
    const int top = mainHeight - (int)(visible.origin.y + visible.size.height);
    const int bottom = top + (int)visible.size.height;
    x = std::max(std::min(x, right - width), left);
    y = std::max(std::min(y, bottom - height), top);
  }
  [window setFrameTopLeftPoint:NSMakePoint(x, mainHeight - y)];
}

bool mouseInChildWindow(NSEvent* event, NSWindow* parent, Class cls) {
  NSPoint location = eventScreenLocation(event);
  NSArray* children = [parent childWindows];
  for (NSUInteger i = 0; i < [children count]; ++i) {
    NSWindow* child = [children objectAtIndex:i];
    if ([child isVisible] && [child isKindOfClass:cls] && NSPointInRect(location, [child frame]))
      return true;
  }
  return false;
}

NSEvent* retargetMouseEvent(NSEvent* event, NSWindow* target) {
  NSPoint location = [target convertScreenToBase:eventScreenLocation(event)];
  return [NSEvent mouseEventWithType:[event type]
                            location:location
                       modifierFlags:[event modifierFlags]
                           timestamp:[event timestamp]
                        windowNumber:[target windowNumber]
                             context:[event context]
                         eventNumber:[event eventNumber]
                          clickCount:[event clickCount]
                            pressure:[event pressure]];
}

unsigned keyEventCharacter(NSEvent* event) {
  NSEventType type = [event type];
  if (type != NSKeyDown && type != NSKeyUp) return 0;
  NSString* characters = [event characters];
  if ([characters length] != 1) return 0;
  unsigned c = [characters characterAtIndex:0];
  return isNonCharacter(c) ? 0 : c;
}

}  // namespace ui
