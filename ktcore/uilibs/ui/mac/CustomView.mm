#include "ui/CustomView.h"

#import <AppKit/AppKit.h>

#include "ui/viewUtil.h"

namespace {

const NSDragOperation kNoOperation = NSDragOperationNone;

}  // namespace

@implementation CustomViewOC

// Left-button, drag and move events go on when the handler answered true;
// entered, exited and right-button events when it answered false.
#define KT_FORWARD_WHEN(selector, forwardOn)                                                      \
  -(void)selector : (NSEvent*)event {                                                             \
    if (!cxx || cxx->mouseHandler().handleMouseEvent(event) == forwardOn) [super selector:event]; \
  }
KT_FORWARD_WHEN(mouseDown, true)
KT_FORWARD_WHEN(mouseDragged, true)
KT_FORWARD_WHEN(mouseMoved, true)
KT_FORWARD_WHEN(mouseUp, true)
KT_FORWARD_WHEN(mouseEntered, false)
KT_FORWARD_WHEN(mouseExited, false)
KT_FORWARD_WHEN(rightMouseDown, false)
KT_FORWARD_WHEN(rightMouseUp, false)
#undef KT_FORWARD_WHEN

- (NSMenu*)menuForEvent:(NSEvent*)event {
  if (cxx && cxx->mouseHandler().handleContextMenuEvent(event)) return nil;
  return [super menuForEvent:event];
}

- (BOOL)acceptsFirstResponder {
  return cxx && cxx->callback()->acceptsFirstResponder(cxx);
}

- (BOOL)becomeFirstResponder {
  return cxx && cxx->callback()->focusChanged(cxx, true);
}

- (BOOL)resignFirstResponder {
  return cxx && cxx->callback()->focusChanged(cxx, false);
}

- (BOOL)isFlipped {
  return cxx && cxx->callback()->isFlipped(cxx);
}

- (void)drawRect:(NSRect)rect {
  if (!cxx) return;
  int left = int(rect.origin.x), top = int(rect.origin.y);
  cxx->draw(rfb::Rect(left, top, left + int(rect.size.width), top + int(rect.size.height)));
}

- (void)cancelOperation:(id)sender {
  if (cxx) cxx->callback()->cancelOperation(cxx, sender);
}

- (void)keyDown:(NSEvent*)event {
  if (!cxx || !cxx->callback()->keyEvent(cxx, event)) [super keyDown:event];
}

- (void)keyUp:(NSEvent*)event {
  if (!cxx || !cxx->callback()->keyEvent(cxx, event)) [super keyUp:event];
}

- (void)resetCursorRects {
  if (cxx) cxx->callback()->resetCursorRects(cxx);
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)info {
  return cxx ? cxx->draggingEntered(info) : kNoOperation;
}

- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)info {
  return cxx ? cxx->draggingUpdated(info) : kNoOperation;
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)info {
  return cxx && cxx->performDrag(info);
}

- (void)draggingEnded:(id<NSDraggingInfo>)info {
  if (cxx) cxx->draggingEnded(info);
}

- (void)draggingExited:(id<NSDraggingInfo>)info {
  if (cxx) cxx->draggingExited(info);
}

- (NSDragOperation)draggingSession:(NSDraggingSession*)session
    sourceOperationMaskForDraggingContext:(NSDraggingContext)context {
  return cxx && cxx->sourceOperationMask(session, context) ? NSDragOperationCopy
                                                           : NSDragOperationNone;
}

// The source messages GNUstep sends.
- (NSDragOperation)draggingSourceOperationMaskForLocal:(BOOL)isLocal {
  NSDraggingContext context =
      isLocal ? NSDraggingContextWithinApplication : NSDraggingContextOutsideApplication;
  return [self draggingSession:nil sourceOperationMaskForDraggingContext:context];
}

- (void)draggedImage:(NSImage*)image endedAt:(NSPoint)point operation:(NSDragOperation)operation {
  if (cxx) cxx->sourceDragEnded();
}

@end

namespace ui {

bool CustomView::Callback::keyEvent(CustomView* view, NSEvent* event) {
  return [event type] == NSKeyDown && keyDown(view, event);
}

CustomView::CustomView(Callback* callback, ktutil::MouseCallback* mouseCallback,
                       DragDropMac::Callback* dragCallback,
                       DragDropMac::ImageProvider* imageProvider)
    : view_([[CustomViewOC alloc] initWithFrame:ui::kInitialViewFrame]),
      callback_(callback),
      mouseCallback_(mouseCallback),
      dragCallback_(dragCallback),
      imageProvider_(imageProvider),
      mouse_(view_, mouseCallback) {
  view_->cxx = this;
}

CustomView::~CustomView() {
  mouse_.stopClickTimer();
  mouse_.setDragController(nullptr);
  drag_.reset();
  view_->cxx = nullptr;
  [view_ release];
}

void CustomView::draw(const rfb::Rect& dirty) {
  if (!dirty.isEmpty()) callback_->draw(this, dirty);
}

void CustomView::enableDragDrop(const char* sourceType,
                                const std::vector<plat::String>& destinationTypes) {
  mouse_.setDragController(nullptr);
  drag_.reset(new DragDropMac(dragCallback_, imageProvider_, view_));
  drag_->setTypes(sourceType, destinationTypes);
  mouse_.setDragController(drag_.get());
}

NSDragOperation CustomView::draggingEntered(id info) {
  return drag_ ? drag_->draggingEntered(info) : kNoOperation;
}

NSDragOperation CustomView::draggingUpdated(id info) {
  if (!drag_) return kNoOperation;
  NSPoint p = [view_ convertPoint:[info draggingLocation] fromView:nil];
  dragPosition_ = rfb::Point(int(p.x), int(p.y));
  return drag_->draggingUpdated(info);
}

bool CustomView::performDrag(id info) { return drag_ && drag_->performDrag(info); }

void CustomView::dragLeft(id info) {
  if (drag_) drag_->draggingEnded();
  if (!mouseCallback_) return;
  if (info) {
    NSPoint p = [view_ convertPoint:[info draggingLocation] fromView:nil];
    dragPosition_ = rfb::Point(int(p.x), int(p.y));
  }
  mouseCallback_->mouseEvent(
      ktutil::MouseEvent(ktutil::MouseEvent::Exit, dragPosition_.x, dragPosition_.y, this));
}

void CustomView::draggingEnded(id info) { dragLeft(info); }

void CustomView::draggingExited(id info) { dragLeft(info); }

void CustomView::sourceDragEnded() {
  if (drag_) drag_->sourceEnded();
}

bool CustomView::isDropAccepted() const { return drag_ && drag_->isAccepted(); }

bool CustomView::sourceOperationMask(id, NSDraggingContext context) const {
  return context == NSDraggingContextWithinApplication;
}

}  // namespace ui
