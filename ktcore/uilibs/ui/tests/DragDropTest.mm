#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CocoaFixture.h"
#include "os/AppInfo.h"
#include "plat/displayParams.h"
#include "ui/CustomView.h"

// Dragging information as AppKit hands it to a destination.
@interface KtDragInfo : NSObject {
@public
  id pasteboard;
  id source;
  NSPoint location;
}
@end

// A pasteboard with the two questions a destination asks.
@interface KtPasteboard : NSObject {
@public
  NSMutableDictionary* data;
}
@end

@implementation KtPasteboard
- (id)init {
  self = [super init];
  data = [[NSMutableDictionary alloc] init];
  return self;
}
- (void)dealloc {
  [data release];
  [super dealloc];
}
- (NSArray*)types {
  return [data allKeys];
}
- (NSData*)dataForType:(NSString*)type {
  return [data objectForKey:type];
}
@end

@implementation KtDragInfo
- (id)draggingPasteboard {
  return pasteboard;
}
- (id)draggingSource {
  return source;
}
- (NSPoint)draggingLocation {
  return location;
}
@end

namespace {

using rfb::Point;

// One side of a drag: a view that starts drags carrying its name and records
// what it is told.
struct Side : ui::CustomView::Callback, ui::DragDropMac::Callback, ktutil::MouseCallback {
  explicit Side(const char* n) : name(n), view(this, this, this, nullptr) {}
  bool canStartDrag(const Point&, int* tag) override {
    *tag = 7;
    return startable;
  }
  bool acceptDrop(ktutil::DragDropData*) override { return accepting; }
  bool dragOver(const Point& at) override {
    overs.push_back(at);
    return true;
  }
  void drop(ktutil::DragDropData* payload, const Point&) override {
    plat::MBuf<unsigned char> bytes(true);
    payload->getData(bytes);
    drops.push_back(std::string(reinterpret_cast<char*>(bytes.data), size_t(bytes.size)));
    EXPECT_FALSE(bytes.secure);
  }
  bool prepareDrag(ktutil::DragDropData* payload, Point*) override {
    prepared++;
    payload->setData(int(name.size()), name.data());
    return true;
  }
  void dragFinished() override { finished++; }
  bool mouseEvent(const ktutil::MouseEvent& e) override {
    mouse.push_back(e.type);
    return true;
  }

  std::string name;
  ui::CustomView view;
  bool startable = true;
  bool accepting = true;
  int prepared = 0;
  int finished = 0;
  std::vector<Point> overs;
  std::vector<std::string> drops;
  std::vector<int> mouse;
};

// Records each drag instead of running the window system's.
struct FakeLauncher : ui::DragDropMac::Launcher {
  void drag(ui::DragDropMac* c, NSView* v, ui::DragDropDataMac* payload, NSImage*, NSPoint,
            NSEvent*) override {
    controller = c;
    view = v;
    [item release];
    item = [[KtPasteboard alloc] init];
    [item->data setObject:payload->sourceData() forKey:payload->pasteboardType()];
    drags++;
  }
  ~FakeLauncher() override { [item release]; }
  ui::DragDropMac* controller = nullptr;
  NSView* view = nil;
  // What the drag would have put on the pasteboard.
  KtPasteboard* item = nil;
  int drags = 0;
};

class DragDropTest : public ::testing::Test {
protected:
  void SetUp() override {
    os::AppInfo::set("Probe", "Acme", "probe", nullptr, nullptr);
    ui::DragDropMac::setLauncher(&launcher_);
    window_ = uitest::makeWindow(300, 100);
    place(a_, 0);
    place(b_, 150);
  }
  void TearDown() override {
    [a_.view.view() removeFromSuperview];
    [b_.view.view() removeFromSuperview];
    ui::DragDropMac::setLauncher(nullptr);
    [window_ close];
    [window_ release];
    plat::ppmm.unsetParam(kPriority, false);
  }
  void place(Side& s, int x) {
    [s.view.view() setFrame:NSMakeRect(x, 0, 100, 100)];
    [[window_ contentView] addSubview:s.view.view()];
    s.view.enableDragDrop("entry", {plat::String("entry")});
  }
  // Press at (20, 20) of side, then drag by each move in turn.
  void pressAndDrag(Side& s, std::vector<Point> moves) {
    NSView* v = s.view.view();
    NSPoint base = [v convertPoint:NSMakePoint(20, 20) toView:nil];
    [v mouseDown:uitest::mouseEvent(NSLeftMouseDown, window_, base, 1)];
    for (const Point& m : moves) {
      NSPoint p = NSMakePoint(base.x + m.x, base.y + m.y);
      [v mouseDragged:uitest::mouseEvent(NSLeftMouseDragged, window_, p, 1)];
    }
  }
  id info(Side& over, id pasteboard, id source) {
    KtDragInfo* i = [[[KtDragInfo alloc] init] autorelease];
    i->pasteboard = pasteboard;
    i->source = source;
    i->location = [over.view.view() convertPoint:NSMakePoint(30, 40) toView:nil];
    return i;
  }

  static const int kPriority = 90;
  FakeLauncher launcher_;
  NSWindow* window_;
  Side a_{"from a"};
  Side b_{"from b"};
};

TEST_F(DragDropTest, PasteboardTypeNamesCarryTheApplicationsIdentity) {
  EXPECT_STREQ("com.Acme.Probe.entry", ui::DragDropDataMac::typeName("entry").c_str());
}

TEST_F(DragDropTest, DragStartsOncePastTheThreshold) {
  plat::ppmm.setParamInt(4, kPriority);
  pressAndDrag(a_, {{5, 5}, {-5, 0}});
  EXPECT_EQ(0, launcher_.drags);
  pressAndDrag(a_, {{0, -6}, {0, -20}, {30, 0}});
  EXPECT_EQ(1, launcher_.drags);
  EXPECT_EQ(1, a_.prepared);
  EXPECT_EQ(a_.view.view(), launcher_.view);
  // Left drags never reach the mouse callback once drag and drop is on.
  EXPECT_EQ((std::vector<int>{ktutil::MouseEvent::Press, ktutil::MouseEvent::Press}), a_.mouse);
  plat::ppmm.setParamInt(8, kPriority);
  pressAndDrag(a_, {{10, 10}});
  EXPECT_EQ(1, launcher_.drags);
  pressAndDrag(a_, {{11, 0}});
  EXPECT_EQ(2, launcher_.drags);
}

TEST_F(DragDropTest, RefusedPressStartsNothing) {
  a_.startable = false;
  pressAndDrag(a_, {{30, 30}});
  EXPECT_EQ(0, launcher_.drags);
  EXPECT_EQ(0, a_.prepared);
}

TEST_F(DragDropTest, DropOnAnotherViewDeliversThePayloadAndFinishesOnce) {
  pressAndDrag(a_, {{30, 0}});
  ASSERT_EQ(1, launcher_.drags);
  id source = a_.view.view();
  // The drag leaves its source view: not the end of it.
  id overA = info(a_, launcher_.item, source);
  EXPECT_EQ(NSDragOperationNone, [a_.view.view() draggingEntered:overA]);
  [a_.view.view() draggingExited:overA];
  EXPECT_EQ(0, a_.finished);
  id overB = info(b_, launcher_.item, source);
  EXPECT_EQ(NSDragOperationNone, [b_.view.view() draggingEntered:overB]);
  EXPECT_TRUE(b_.view.isDropAccepted());
  EXPECT_EQ(NSDragOperationCopy, [b_.view.view() draggingUpdated:overB]);
  EXPECT_EQ((std::vector<Point>{Point(30, 40)}), b_.overs);
  EXPECT_TRUE([b_.view.view() performDragOperation:overB]);
  EXPECT_EQ((std::vector<std::string>{"from a"}), b_.drops);
  EXPECT_EQ(0, a_.finished);
  [a_.view.view() draggedImage:nil endedAt:NSZeroPoint operation:NSDragOperationCopy];
  EXPECT_EQ(1, a_.finished);
  EXPECT_EQ(0, b_.finished);
  // A later drag from b crossing a does not finish a's drag again.
  pressAndDrag(b_, {{30, 0}});
  id later = info(a_, launcher_.item, b_.view.view());
  [a_.view.view() draggingEntered:later];
  [a_.view.view() draggingExited:later];
  [a_.view.view() draggedImage:nil endedAt:NSZeroPoint operation:NSDragOperationNone];
  EXPECT_EQ(1, a_.finished);
}

TEST_F(DragDropTest, DragFinishesOnceWhereverItEnds) {
  struct Case {
    const char* name;
    bool dropOnSource;
    int endNotices;
  } cases[] = {
      {"dropped on its own view", true, 1},
      {"dropped nowhere", false, 1},
      {"end reported twice", false, 2},
      {"end never reported: the next press ends it", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a_.finished = 0;
    a_.drops.clear();
    pressAndDrag(a_, {{30, 0}});
    if (c.dropOnSource) {
      id over = info(a_, launcher_.item, a_.view.view());
      [a_.view.view() draggingEntered:over];
      [a_.view.view() draggingUpdated:over];
      EXPECT_TRUE([a_.view.view() performDragOperation:over]);
      [a_.view.view() draggingEnded:over];
    }
    for (int i = 0; i < c.endNotices; i++)
      [a_.view.view() draggedImage:nil endedAt:NSZeroPoint operation:NSDragOperationNone];
    EXPECT_EQ(c.endNotices ? 1 : 0, a_.finished);
    pressAndDrag(a_, {});
    EXPECT_EQ(1, a_.finished);
    EXPECT_EQ(c.dropOnSource ? 1u : 0u, a_.drops.size());
  }
}

TEST_F(DragDropTest, DestinationRefusals) {
  pressAndDrag(a_, {{30, 0}});
  KtPasteboard* other = [[[KtPasteboard alloc] init] autorelease];
  [other->data setObject:[NSData dataWithBytes:"x" length:1] forKey:@"com.Acme.Probe.other"];
  KtPasteboard* empty = [[[KtPasteboard alloc] init] autorelease];
  struct Case {
    const char* name;
    id pasteboard;
    bool inApplication;
    bool accepting;
  } cases[] = {
      {"no destination type", other, true, true},
      {"from another application", launcher_.item, false, true},
      {"refused by the callback", launcher_.item, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b_.accepting = c.accepting;
    id over = info(b_, c.pasteboard, c.inApplication ? a_.view.view() : nil);
    EXPECT_EQ(NSDragOperationNone, [b_.view.view() draggingEntered:over]);
    EXPECT_FALSE(b_.view.isDropAccepted());
    EXPECT_EQ(NSDragOperationNone, [b_.view.view() draggingUpdated:over]);
    EXPECT_FALSE([b_.view.view() performDragOperation:over]);
  }
  EXPECT_TRUE(b_.drops.empty());
  // A pasteboard that lost the type before the drop: answered YES, no drop.
  b_.accepting = true;
  [b_.view.view() draggingEntered:info(b_, launcher_.item, a_.view.view())];
  EXPECT_TRUE([b_.view.view() performDragOperation:info(b_, empty, a_.view.view())]);
  EXPECT_TRUE(b_.drops.empty());
}

TEST_F(DragDropTest, DragLeavingAViewSendsAnExitWhereItWasLastSeen) {
  pressAndDrag(a_, {{30, 0}});
  a_.mouse.clear();
  id over = info(b_, launcher_.item, a_.view.view());
  [b_.view.view() draggingEntered:over];
  [b_.view.view() draggingExited:over];
  EXPECT_EQ((std::vector<int>{ktutil::MouseEvent::Exit}), b_.mouse);
  EXPECT_TRUE(a_.mouse.empty());
}

TEST_F(DragDropTest, OnlyCopyWithinTheApplicationIsOffered) {
  CustomViewOC* v = a_.view.view();
  EXPECT_EQ(NSDragOperationCopy, [v draggingSourceOperationMaskForLocal:YES]);
  EXPECT_EQ(NSDragOperationNone, [v draggingSourceOperationMaskForLocal:NO]);
  EXPECT_EQ(NSDragOperationCopy,
            [v draggingSession:nil
                sourceOperationMaskForDraggingContext:NSDraggingContextWithinApplication]);
}

TEST(DragDropDataTest, GetDataReplacesOnlyWithBytesOfItsType) {
  os::AppInfo::set("Probe", "Acme", "probe", nullptr, nullptr);
  KtPasteboard* item = [[[KtPasteboard alloc] init] autorelease];
  [item->data setObject:[NSData dataWithBytes:"abc" length:3] forKey:@"com.Acme.Probe.t"];
  KtDragInfo* info = [[[KtDragInfo alloc] init] autorelease];
  info->pasteboard = item;
  plat::MBuf<unsigned char> out(true);
  out.assign(plat::Buf("old", 3), 0);
  ui::DragDropDataMac missing("u", info);
  EXPECT_FALSE(missing.hasData());
  missing.getData(out);
  EXPECT_EQ(0, memcmp(out.data, "old", 3));
  ui::DragDropDataMac present("t", info);
  EXPECT_TRUE(present.hasData());
  present.getData(out);
  ASSERT_EQ(3, out.size);
  EXPECT_EQ(0, memcmp(out.data, "abc", 3));
  EXPECT_FALSE(out.secure);
  // The source side has no pasteboard.
  ui::DragDropDataMac source("t");
  EXPECT_FALSE(source.hasData());
}

}  // namespace

namespace {

// The window system's own drag, which GNUstep runs until the button is up.
TEST(AppKitDragTest, PublishesThePayloadAndReportsTheEndOnce) {
  os::AppInfo::set("Probe", "Acme", "probe", nullptr, nullptr);
  NSWindow* window = uitest::makeWindow(300, 100);
  Side side("payload");
  [side.view.view() setFrame:NSMakeRect(0, 0, 100, 100)];
  [[window contentView] addSubview:side.view.view()];
  side.view.enableDragDrop("entry", {plat::String("entry")});
  NSPoint press = [side.view.view() convertPoint:NSMakePoint(20, 20) toView:nil];
  NSPoint moved = NSMakePoint(press.x + 30, press.y);
  [side.view.view() mouseDown:uitest::mouseEvent(NSLeftMouseDown, window, press, 1)];
  // The release waits in the queue for the drag's own event loop.
  [NSApp postEvent:uitest::mouseEvent(NSLeftMouseUp, window, moved, 1) atStart:NO];
  [side.view.view() mouseDragged:uitest::mouseEvent(NSLeftMouseDragged, window, moved, 1)];
  EXPECT_EQ(1, side.prepared);
  EXPECT_EQ(1, side.finished);
  NSData* data =
      [[NSPasteboard pasteboardWithName:NSDragPboard] dataForType:@"com.Acme.Probe.entry"];
  ASSERT_TRUE(data != nil);
  EXPECT_EQ(std::string("payload"),
            std::string(static_cast<const char*>([data bytes]), [data length]));
  [side.view.view() removeFromSuperview];
  [window close];
  [window release];
}

}  // namespace
