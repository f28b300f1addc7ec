// In-application drag and drop of a custom view: the payload on the
// pasteboard, the source side that starts a drag from a press, and the
// destination side that accepts and takes drops. Objective-C++ only.
#ifndef UI_DRAGDROPMAC_H
#define UI_DRAGDROPMAC_H

#ifdef __OBJC__
#import <AppKit/NSDragging.h>

#include <vector>

#include "ktutil/DragDropData.h"
#include "ktutil/DragStartDetector.h"
#include "os/NSAutoPtr.h"
#include "plat/String.h"
#include "rfb/Rect.h"

@class NSData;
@class NSEvent;
@class NSImage;
@class NSPasteboardItem;
@class NSString;
@class NSView;

namespace ui {

class DragDropDataMac : public ktutil::DragDropData {
public:
  // A source payload with a new pasteboard item.
  explicit DragDropDataMac(const char* type);
  // A destination payload on the pasteboard of the dragging info.
  DragDropDataMac(const char* type, id info);
  ~DragDropDataMac() override;

  // The pasteboard's bytes of this type, or out left alone.
  void getData(plat::MBuf<unsigned char>& out) override;
  // The item's bytes of this type (source side).
  void setData(int length, const void* bytes) override;
  bool hasData() override;

  NSPasteboardItem* item() const { return item_; }
  // The pasteboard type this payload is published under.
  NSString* pasteboardType() const { return pbType_; }
  // The bytes set on the source side, or nil.
  NSData* sourceData() const;
  // "com.<company>.<application>.<type>".
  static plat::String typeName(const char* type);

private:
  NSString* pbType_;
  id pasteboard_;
  NSPasteboardItem* item_;
};

class DragDropMac {
public:
  class Callback {
  public:
    virtual ~Callback() {}
    // May a drag start from a press here; may set the tag for the image provider.
    virtual bool canStartDrag(const rfb::Point& at, int* tag) = 0;
    // Is the payload entering the view acceptable at all.
    virtual bool acceptDrop(ktutil::DragDropData* payload) = 0;
    // May it be dropped here.
    virtual bool dragOver(const rfb::Point& at) = 0;
    virtual void drop(ktutil::DragDropData* payload, const rfb::Point& at) = 0;
    // Fills the payload; false cancels the drag. May move the start point.
    virtual bool prepareDrag(ktutil::DragDropData* payload, rfb::Point* start) = 0;
    // A drag started by this view has ended, wherever it was dropped.
    virtual void dragFinished() = 0;
  };

  class ImageProvider {
  public:
    virtual ~ImageProvider() {}
    // Sets image (or leaves it nil) and the cursor's offset within it.
    virtual void getDragImage(int tag, NSImage** image, rfb::Point* offset,
                              const rfb::Point* start) = 0;
  };

  // Runs the window system's drag; a test puts in its own.
  class Launcher {
  public:
    virtual ~Launcher() {}
    // Drags the source payload from view with image (nil for none) placed at
    // imageAt in the view's coordinates; the drag ends with controller->sourceEnded().
    virtual void drag(DragDropMac* controller, NSView* view, DragDropDataMac* payload,
                      NSImage* image, NSPoint imageAt, NSEvent* event) = 0;
  };
  // Null restores AppKit's drag.
  static void setLauncher(Launcher* launcher);

  // view must be a dragging source.
  DragDropMac(Callback* callback, ImageProvider* imageProvider, NSView* view);
  ~DragDropMac();
  DragDropMac(const DragDropMac&) = delete;
  DragDropMac& operator=(const DragDropMac&) = delete;

  // Registers the view for the destination types, in their order.
  void setTypes(const char* sourceType, const std::vector<plat::String>& destinationTypes);

  // Left-button presses and drags of the view, in its coordinates.
  void mouseDown(const rfb::Point& at);
  void mouseDragged(NSEvent* event, const rfb::Point& at);

  NSDragOperation draggingEntered(id info);
  NSDragOperation draggingUpdated(id info);
  bool performDrag(id info);
  // A drag over the view left it or ended.
  void draggingEnded();
  // The drag this view started has ended: dragFinished, once per drag. The
  // next press ends a drag whose end was never reported.
  void sourceEnded();

  bool isAccepted() const { return accepted_; }
  bool isDragging() const { return dragging_; }
  ktutil::DragDropData* payload() const { return payload_; }

private:
  // The payload of the first destination type the pasteboard of info carries.
  DragDropDataMac* findPayload(id info);
  rfb::Point location(id info) const;

  Callback* callback_;
  ImageProvider* imageProvider_;
  NSView* view_;
  os::NSAutoPtr<NSImage> dragImage_;
  ktutil::DragDropData* payload_;
  bool armed_;
  bool accepted_;
  // Between the start of a drag from this view and its end.
  bool dragging_;
  ktutil::DragStartDetector detector_;
  plat::String sourceType_;
  std::vector<plat::String> destinationTypes_;
  int tag_;
};

}  // namespace ui
#endif

#endif
