#include "ui/MouseHandlerMac.h"

#import <AppKit/AppKit.h>

#include "ui/DragDropMac.h"

namespace ui {

namespace {

MouseTranslator::Kind kindOf(NSEvent* event) {
  switch ([event type]) {
    case NSLeftMouseDown:
      return MouseTranslator::LeftDown;
    case NSLeftMouseUp:
      return MouseTranslator::LeftUp;
    case NSLeftMouseDragged:
      return MouseTranslator::LeftDragged;
    case NSMouseMoved:
      return MouseTranslator::Moved;
    case NSMouseExited:
      return MouseTranslator::Exited;
    default:
      return MouseTranslator::Other;
  }
}

bool hasClickCount(NSEvent* event) {
  NSEventType t = [event type];
  return t == NSLeftMouseDown || t == NSLeftMouseUp;
}

}  // namespace

MouseHandlerMac::MouseHandlerMac(NSView* view, ktutil::MouseCallback* target)
    : MouseTranslator(target), dragController_(nullptr), view_(view), current_(nil) {}

rfb::Point MouseHandlerMac::position(NSEvent* event) const {
  NSPoint p = [view_ convertPoint:[event locationInWindow] fromView:nil];
  return rfb::Point(int(p.x), int(p.y));
}

bool MouseHandlerMac::handleMouseEvent(NSEvent* event) {
  NSEvent* outer = current_;
  current_ = event;
  int clicks = hasClickCount(event) ? int([event clickCount]) : 0;
  bool answer;
  try {
    answer = translate(kindOf(event), clicks, position(event));
  } catch (...) {
    current_ = outer;
    throw;
  }
  current_ = outer;
  return answer;
}

bool MouseHandlerMac::handleContextMenuEvent(NSEvent* event) {
  return contextMenu(position(event));
}

void MouseHandlerMac::dragPress(const rfb::Point& at) { dragController_->mouseDown(at); }

void MouseHandlerMac::dragMove(const rfb::Point& at) {
  dragController_->mouseDragged(current_, at);
}

double MouseHandlerMac::doubleClickInterval() const {
  double seconds = [NSEvent doubleClickInterval];
  // GNUstep answers 0, which would make every click a single one.
  return seconds > 0 ? seconds : kFallbackDoubleClickSeconds;
}

}  // namespace ui
