// Linked only into the program's test build: once the window is shown, and again
// each time a test's marker has been handled, every open dialog's element tree
// (paths, types, screen positions, the toolkit's own descriptions, focus), the
// value of Permissions and the marker's number are written to the file named by
// the environment, so that a test can find the controls it clicks, read what the
// program stores and know that the program has handled the input it sent, and
// drawn it: before a marker is answered, the windows are drawn as the loop would
// draw them next and the X server has the frame. It only reads, draws and takes
// its markers; input comes from the X server. No timer: the program idles as the
// shipped one does.
#include "LayoutSeam.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include <X11/Xlib.h>

#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

#include "mui/MuContainer.h"
#include "mui/MuElement.h"
#include "mui/Mui.h"
#include "mui/mac/MuCommonMac.h"
#include "plat/configFile.h"
#include "plat/Configuration.h"
#include "plat/StringParameter.h"
#include "wyxpermissionscreator/Application.h"
#include "wyxpermissionscreator/PermissionsDialog.h"

namespace {

using namespace wyxtest;

std::string line(const char* key, const std::string& value) {
  return std::string(key) + " " + value + "\n";
}

// The rows a list shows, where they are on the screen (X's top-left origin)
// and whether each is selected: a list's description does not say.
void describeRows(mui::MuElement* e, std::string& out) {
  NSView* view = mui::MuCommonMac::viewOf(e, false);
  NSTableView* table = nil;
  if ([view isKindOfClass:[NSScrollView class]])
    table = (NSTableView*)[(NSScrollView*)view documentView];
  if (![table isKindOfClass:[NSTableView class]] || ![table window]) return;
  NSWindow* window = [table window];
  CGFloat screenHeight = [[window screen] frame].size.height;
  NSRange visible = [table rowsInRect:[table visibleRect]];
  out += line(key::kRows, std::to_string([table numberOfRows]));
  for (NSUInteger r = visible.location; r < NSMaxRange(visible); r++) {
    NSRect inWindow = [table convertRect:[table rectOfRow:r] toView:nil];
    NSPoint topLeft = [window convertBaseToScreen:NSMakePoint(NSMinX(inWindow), NSMaxY(inWindow))];
    char value[128];
    snprintf(value, sizeof value, "%lu %d,%d,%d,%d %d", (unsigned long)r, int(topLeft.x),
             int(screenHeight - topLeft.y), int(NSWidth(inWindow)), int(NSHeight(inWindow)),
             [table isRowSelected:r] ? 1 : 0);
    out += line(key::kRow, value);
  }
}

NSMenuView* findMenuView(NSView* view) {
  if ([view isKindOfClass:[NSMenuView class]]) return (NSMenuView*)view;
  NSArray* subviews = [view subviews];
  for (NSUInteger i = 0; i < [subviews count]; i++)
    if (NSMenuView* found = findMenuView([subviews objectAtIndex:i])) return found;
  return nil;
}

// Every open menu: the item it takes as the one under the pointer, which only its
// own timer updates, so that a test clicks once the menu has seen the pointer.
void describeMenus(std::string& out) {
  NSArray* windows = [NSApp windows];
  for (NSUInteger i = 0; i < [windows count]; i++) {
    NSWindow* w = [windows objectAtIndex:i];
    if (![w isVisible]) continue;
    NSMenuView* view = findMenuView([w contentView]);
    if (!view) continue;
    NSRect frame = [w frame];
    CGFloat screenHeight = [[w screen] ? [w screen] : [NSScreen mainScreen] frame].size.height;
    char value[128];
    snprintf(value, sizeof value, "%d %d %d,%d,%d,%d", int([view highlightedItemIndex]),
             int([[view menu] numberOfItems]), int(NSMinX(frame)),
             int(screenHeight - NSMaxY(frame)), int(NSWidth(frame)), int(NSHeight(frame)));
    out += line(key::kMenu, value);
  }
}

// The name of the dialog whose window is the key window, "" for none.
std::string keyDialog() {
  NSWindow* key = [NSApp keyWindow];
  for (mui::MuElement* e : mui::Mui::instance()->registeredElements()) {
    NSView* view = mui::MuCommonMac::viewOf(e, false);
    if (key && view && [view window] == key) return e->getName() ? e->getName() : "";
  }
  return "";
}

// What the run loop would draw before it waits next, drawn now, and the X server
// past every request the program made: once the answer is published, the screen
// shows the frame of everything handled before the marker.
void drawAndSync() {
  NSArray* windows = [NSApp windows];
  for (NSUInteger i = 0; i < [windows count]; i++) {
    NSWindow* w = [windows objectAtIndex:i];
    if (![w isVisible]) continue;
    [w displayIfNeeded];
    [w flushWindowIfNeeded];
  }
  XSync(static_cast<Display*>([GSCurrentServer() serverDevice]), False);
}

void describeTree(mui::MuElement* e, const std::string& path, std::string& out) {
  rfb::Point abs = e->getAbsolutePosition();
  out += line(key::kPath, path);
  out += line(key::kType, e->typeName());
  out += line(key::kAbs, std::to_string(abs.x) + "," + std::to_string(abs.y));
  out += line(key::kFocused, e->hasFocus() ? "1" : "0");
  out += e->describe().c_str();
  if (!out.empty() && out.back() != '\n') out += "\n";
  if (strcmp(e->typeName(), "list") == 0) describeRows(e, out);
  mui::MuContainer* c = dynamic_cast<mui::MuContainer*>(e);
  for (int i = 0; c && i < c->getChildCount(); i++) {
    mui::MuElement* child = c->getChild(i);
    std::string name = child->getName() ? child->getName() : "";
    describeTree(child, path + "/" + (name.empty() ? "#" + std::to_string(i) : name), out);
  }
}

}  // namespace

namespace wyxtest {

class LayoutPublisher;

}  // namespace wyxtest

// Never shown: the X window to which tests send their markers. Menu tracking hands
// AppKit-defined events to their window directly, so only the window sees them all.
@interface LayoutMarkerWindowOC : NSWindow {
@public
  wyxtest::LayoutPublisher* cxx;
}
@end

namespace wyxtest {

class LayoutPublisher : public wyxpermissionscreator::StartObserver {
public:
  explicit LayoutPublisher(const char* file) : file_(file) {}

  void windowShown(PermissionsDialog&) override {
    markerWindow_ = [[LayoutMarkerWindowOC alloc] initWithContentRect:NSMakeRect(0, 0, 1, 1)
                                                            styleMask:NSBorderlessWindowMask
                                                              backing:NSBackingStoreBuffered
                                                                defer:NO];
    [markerWindow_ setReleasedWhenClosed:NO];
    [markerWindow_ setExcludedFromWindowsMenu:YES];
    markerWindow_->cxx = this;
    xwindow_ = (unsigned long)[GSCurrentServer() windowDevice:[markerWindow_ windowNumber]];
    publish();
  }

  // True for a marker, which is then answered.
  bool takeMarker(NSEvent* event) {
    if ([event type] != NSAppKitDefined || [event subtype] != GSAppKitDraggingStatus) return false;
    long data = long([event data1]);
    if ((data & ~kMarkerNumberMask) != kMarkerTag) return false;
    handled_ = data & kMarkerNumberMask;
    drawAndSync();
    publish();
    return true;
  }

private:
  void publish() {
    std::string out;
    plat::StringParameter* p = plat::Configuration::global()->getStringParam("Permissions");
    if (p) out += line(key::kPermissions, plat::escapeConfigValue(p->getValue()).c_str());
    out += line(key::kHandled, std::to_string(handled_));
    out += line(key::kXWindow, std::to_string(xwindow_));
    out += line(key::kKeyDialog, keyDialog());
    describeMenus(out);
    for (mui::MuElement* e : mui::Mui::instance()->registeredElements()) {
      out += line(key::kDialog, e->getName() ? e->getName() : "");
      describeTree(e, e->getName() ? e->getName() : "", out);
    }
    out += line(key::kEnd, "");
    std::string tmp = file_ + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w");
    if (!f) return;
    bool written = fwrite(out.data(), 1, out.size(), f) == out.size();
    if (fclose(f) == 0 && written) rename(tmp.c_str(), file_.c_str());
  }

  std::string file_;
  long handled_ = 0;
  unsigned long xwindow_ = 0;
  // Kept for the whole process, as the publisher is.
  LayoutMarkerWindowOC* markerWindow_ = nil;
};

}  // namespace wyxtest

@implementation LayoutMarkerWindowOC
- (void)sendEvent:(NSEvent*)event {
  if (cxx && cxx->takeMarker(event)) return;
  [super sendEvent:event];
}
@end

namespace {

struct LayoutSeam {
  LayoutSeam() {
    // Kept until the process ends, with its window: events may reach that
    // window until the application is gone.
    if (const char* file = getenv(wyxtest::kLayoutFileEnv))
      wyxpermissionscreator::setStartObserver(new wyxtest::LayoutPublisher(file));
  }
};

LayoutSeam seam;

}  // namespace
