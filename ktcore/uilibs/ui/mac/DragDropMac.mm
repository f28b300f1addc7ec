#include "ui/DragDropMac.h"

#import <AppKit/AppKit.h>

#include "os/AppInfo.h"
#include "os/nsUtil.h"
#include "plat/Assert.h"
#include "plat/DString.h"

namespace ui {

namespace {

// GNUstep has no dragging sessions: the older drag, which returns when the drag
// is over, is what it offers.
class AppKitLauncher : public DragDropMac::Launcher {
public:
  void drag(DragDropMac* controller, NSView* view, DragDropDataMac* payload, NSImage* image,
            NSPoint imageAt, NSEvent* event) override {
    // GNUstep's pasteboard items list no types for data set on them: the
    // payload's own type names the data.
    NSPasteboard* pb = [NSPasteboard pasteboardWithName:NSDragPboard];
    NSString* type = payload->pasteboardType();
    [pb declareTypes:[NSArray arrayWithObject:type] owner:nil];
    NSData* data = payload->sourceData();
    if (data) [pb setData:data forType:type];
    NSImage* shown = image;
    if (!shown) shown = [[[NSImage alloc] initWithSize:NSMakeSize(1, 1)] autorelease];
    // The view hears of the end through draggedImage:endedAt:operation:; its
    // owner may be gone by the time the drag returns, so nothing follows here.
    [view dragImage:shown
                 at:imageAt
             offset:NSZeroSize
              event:event
         pasteboard:pb
             source:view
          slideBack:YES];
  }
};

AppKitLauncher appKitLauncher;
DragDropMac::Launcher* launcher = &appKitLauncher;

}  // namespace

// --- payload ------------------------------------------------------------------

plat::String DragDropDataMac::typeName(const char* type) {
  plat::DString inner("%s.%s.%s", os::AppInfo::getCompany(false), os::AppInfo::getApp(false), type);
  return plat::DString::format("com.%s", inner.c_str());
}

DragDropDataMac::DragDropDataMac(const char* type)
    : ktutil::DragDropData(type),
      pbType_([os::nsStringFromUtf8(typeName(type).c_str()) retain]),
      pasteboard_(nil),
      item_([[NSPasteboardItem alloc] init]) {}

DragDropDataMac::DragDropDataMac(const char* type, id info)
    : ktutil::DragDropData(type),
      pbType_([os::nsStringFromUtf8(typeName(type).c_str()) retain]),
      pasteboard_([[info draggingPasteboard] retain]),
      item_(nil) {}

DragDropDataMac::~DragDropDataMac() {
  [item_ release];
  [pasteboard_ release];
  [pbType_ release];
}

void DragDropDataMac::getData(plat::MBuf<unsigned char>& out) {
  if (!hasData()) return;
  NSData* data = [pasteboard_ dataForType:pbType_];
  out.clear();
  out.secure = false;
  out.assign(plat::Buf([data bytes], int([data length])), 0);
}

void DragDropDataMac::setData(int length, const void* bytes) {
  if (item_) [item_ setData:[NSData dataWithBytes:bytes length:NSUInteger(length)] forType:pbType_];
}

NSData* DragDropDataMac::sourceData() const { return item_ ? [item_ dataForType:pbType_] : nil; }

bool DragDropDataMac::hasData() {
  return pasteboard_ && [[pasteboard_ types] containsObject:pbType_];
}

// --- controller ---------------------------------------------------------------

void DragDropMac::setLauncher(Launcher* l) { launcher = l ? l : &appKitLauncher; }

DragDropMac::DragDropMac(Callback* callback, ImageProvider* imageProvider, NSView* view)
    : callback_(callback),
      imageProvider_(imageProvider),
      view_(view),
      payload_(nullptr),
      armed_(false),
      accepted_(false),
      dragging_(false),
      tag_(-1) {
  PLAT_ASSERT([view conformsToProtocol:@protocol(NSDraggingSource)]);
}

DragDropMac::~DragDropMac() { delete payload_; }

void DragDropMac::setTypes(const char* sourceType,
                           const std::vector<plat::String>& destinationTypes) {
  sourceType_ = sourceType;
  destinationTypes_ = destinationTypes;
  NSMutableArray* names = [NSMutableArray array];
  for (const plat::String& t : destinationTypes_)
    [names addObject:os::nsStringFromUtf8(DragDropDataMac::typeName(t.c_str()).c_str())];
  [view_ registerForDraggedTypes:names];
}

void DragDropMac::mouseDown(const rfb::Point& at) {
  // No press happens during a drag: one whose end was never reported is over.
  sourceEnded();
  armed_ = callback_->canStartDrag(at, &tag_);
  if (armed_) detector_.start(at);
}

void DragDropMac::mouseDragged(NSEvent* event, const rfb::Point& at) {
  if (!armed_ || dragging_ || !detector_.check(at)) return;
  DragDropDataMac* payload = new DragDropDataMac(sourceType_.c_str());
  delete payload_;
  payload_ = payload;
  rfb::Point start = detector_.startPoint();
  if (!callback_->prepareDrag(payload, &start)) return;
  NSImage* image = nil;
  rfb::Point offset;
  if (imageProvider_) {
    imageProvider_->getDragImage(tag_, &image, &offset, &start);
    if (image) dragImage_.reset([image retain]);
  }
  dragging_ = true;
  launcher->drag(this, view_, payload, image, NSMakePoint(at.x - offset.x, at.y + offset.y), event);
}

DragDropDataMac* DragDropMac::findPayload(id info) {
  NSArray* types = [[info draggingPasteboard] types];
  for (const plat::String& t : destinationTypes_) {
    if ([types containsObject:os::nsStringFromUtf8(DragDropDataMac::typeName(t.c_str()).c_str())])
      return new DragDropDataMac(t.c_str(), info);
  }
  return nullptr;
}

rfb::Point DragDropMac::location(id info) const {
  NSPoint p = [view_ convertPoint:[info draggingLocation] fromView:nil];
  return rfb::Point(int(p.x), int(p.y));
}

NSDragOperation DragDropMac::draggingEntered(id info) {
  DragDropDataMac* found = findPayload(info);
  if (found) {
    delete payload_;
    payload_ = found;
  }
  // Only drags that this application started: another process may publish
  // the same types.
  accepted_ = found && [info draggingSource] != nil && callback_->acceptDrop(found);
  return NSDragOperationNone;
}

NSDragOperation DragDropMac::draggingUpdated(id info) {
  if (!accepted_) return NSDragOperationNone;
  return callback_->dragOver(location(info)) ? NSDragOperationCopy : NSDragOperationNone;
}

bool DragDropMac::performDrag(id info) {
  if (!accepted_) return false;
  DragDropDataMac* found = findPayload(info);
  if (!found) return true;
  delete payload_;
  payload_ = found;
  accepted_ = false;
  callback_->drop(found, location(info));
  return true;
}

void DragDropMac::draggingEnded() { accepted_ = false; }

void DragDropMac::sourceEnded() {
  if (!dragging_) return;
  dragging_ = false;
  armed_ = false;
  callback_->dragFinished();
}

}  // namespace ui
