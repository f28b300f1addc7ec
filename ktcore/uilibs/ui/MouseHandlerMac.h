// Mouse input of one AppKit view, translated into the interface's MouseEvents
// in the view's coordinates, with presses and drags handed to the view's drag
// controller first. Objective-C++ only.
#ifndef UI_MOUSEHANDLERMAC_H
#define UI_MOUSEHANDLERMAC_H

#ifdef __OBJC__
#include "ui/MouseTranslator.h"

@class NSEvent;
@class NSView;

namespace ui {

class DragDropMac;

class MouseHandlerMac : public MouseTranslator {
public:
  MouseHandlerMac(NSView* view, ktutil::MouseCallback* target);

  // The callback's answer for an event sent, false when nothing was sent.
  bool handleMouseEvent(NSEvent* event);
  bool handleContextMenuEvent(NSEvent* event);

  // Not owned; null when the view does no drag and drop.
  void setDragController(DragDropMac* controller) { dragController_ = controller; }
  DragDropMac* dragController() const { return dragController_; }

  // Back end's own double-click window, for when AppKit answers 0.
  static constexpr double kFallbackDoubleClickSeconds = 0.3;

protected:
  bool hasDragController() const override { return dragController_ != nullptr; }
  void dragPress(const rfb::Point& at) override;
  void dragMove(const rfb::Point& at) override;
  double doubleClickInterval() const override;

private:
  rfb::Point position(NSEvent* event) const;

  DragDropMac* dragController_;
  NSView* view_;
  // The event being translated, for the drag controller.
  NSEvent* current_;
};

}  // namespace ui
#endif

#endif
