// A view whose drawing, focus, keys, cursor, mouse input and drag and drop are
// delegated to C++ interfaces. Objective-C++ only.
#ifndef UI_CUSTOMVIEW_H
#define UI_CUSTOMVIEW_H

#ifdef __OBJC__
#import <AppKit/NSView.h>

#include <memory>
#include <vector>

#include "ktutil/MouseEvent.h"
#include "plat/String.h"
#include "rfb/Rect.h"
#include "ui/DragDropMac.h"
#include "ui/MouseHandlerMac.h"

namespace ui {
class CustomView;
}

@interface CustomViewOC : NSView <NSDraggingSource> {
@public
  ui::CustomView* cxx;
}
@end

namespace ui {

class CustomView {
public:
  // The view's owner; each operation has the default behaviour noted.
  class Callback {
  public:
    virtual bool acceptsFirstResponder(CustomView*) { return true; }
    // The answer to becoming (gained) or resigning first responder.
    virtual bool focusChanged(CustomView*, bool gained) { return true; }
    virtual bool isFlipped(CustomView*) { return true; }
    virtual void draw(CustomView*, const rfb::Rect& dirty) {}
    virtual void cancelOperation(CustomView*, id sender) {}
    // Key-down events go to keyDown; true consumes the event.
    virtual bool keyEvent(CustomView* view, NSEvent* event);
    virtual bool keyDown(CustomView*, NSEvent*) { return false; }
    virtual void resetCursorRects(CustomView*) {}
    virtual ~Callback() {}
  };

  // callback is required; the others may be null.
  CustomView(Callback* callback, ktutil::MouseCallback* mouseCallback,
             DragDropMac::Callback* dragCallback, DragDropMac::ImageProvider* imageProvider);
  ~CustomView();
  CustomView(const CustomView&) = delete;
  CustomView& operator=(const CustomView&) = delete;

  CustomViewOC* view() const { return view_; }
  Callback* callback() const { return callback_; }
  MouseHandlerMac& mouseHandler() { return mouse_; }
  DragDropMac* dragController() const { return drag_.get(); }

  // Calls the callback's draw for a rectangle that is not empty.
  void draw(const rfb::Rect& dirty);
  // Makes a new drag controller with the types, replacing any previous one.
  void enableDragDrop(const char* sourceType, const std::vector<plat::String>& destinationTypes);

  NSDragOperation draggingEntered(id info);
  NSDragOperation draggingUpdated(id info);
  bool performDrag(id info);
  // A drag over the view ended or left it: an exit event where it was last seen.
  void draggingEnded(id info);
  void draggingExited(id info);
  // The drag this view started has ended.
  void sourceDragEnded();
  bool isDropAccepted() const;
  // Copy is offered only within the application.
  bool sourceOperationMask(id session, NSDraggingContext context) const;

private:
  void dragLeft(id info);

  CustomViewOC* view_;
  Callback* callback_;
  ktutil::MouseCallback* mouseCallback_;
  DragDropMac::Callback* dragCallback_;
  DragDropMac::ImageProvider* imageProvider_;
  std::unique_ptr<DragDropMac> drag_;
  // Where a drag over the view was last seen, in its coordinates.
  rfb::Point dragPosition_;
  MouseHandlerMac mouse_;
};

}  // namespace ui
#endif

#endif
