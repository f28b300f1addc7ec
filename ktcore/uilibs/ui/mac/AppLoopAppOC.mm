#import "ui/mac/AppLoopAppOC.h"

#import <Foundation/NSAppleEventDescriptor.h>

#include "os/AppLoop.h"
#include "ui/AppDelegate.h"
#include "ui/ClipboardHandOver.h"
#include "ui/AppEventFilter.h"
#include "ui/AppLoop.h"
#include "ui/FocusFollower.h"
#include "ui/msgBox.h"
#include "ui/XDisplay.h"
#include "ui/mac/FallbackFonts.h"
#include "ui/mac/StartUpWorkarounds.h"

// What macOS's Apple event descriptors answer; GNUstep's answer nothing.
@protocol AppLoopAppleEventParams
- (NSAppleEventDescriptor*)paramDescriptorForKeyword:(unsigned int)keyword;
- (NSString*)stringValue;
@end

namespace ui {

void postLoopEvent(short subtype) {
  NSEvent* event = [NSEvent otherEventWithType:NSApplicationDefined
                                      location:NSMakePoint(0, 0)
                                 modifierFlags:0
                                     timestamp:0
                                  windowNumber:0
                                       context:nil
                                       subtype:subtype
                                         data1:0
                                         data2:0];
  [NSApp postEvent:event atStart:NO];
}

}  // namespace ui

namespace {

// Calls of nextEventMatchingMask: from mouse tracking loops now waiting.
int trackingWaits = 0;

bool quitRequested() {
  os::AppLoop* loop = os::AppLoop::current();
  return loop && loop->isQuitRequested();
}

// A modal loop must not outlive a quit request: it would drop the request.
bool quitWaiting() { return quitRequested() && ui::AppLoopImpl::quitPending(); }

// A left-button release outside every window: a tracking loop that takes it
// ends without choosing anything under the pointer.
NSEvent* trackingEnd() {
  return [NSEvent mouseEventWithType:NSLeftMouseUp
                            location:NSMakePoint(-1, -1)
                       modifierFlags:0
                           timestamp:0
                        windowNumber:0
                             context:nil
                         eventNumber:0
                          clickCount:1
                            pressure:0];
}

// Counts a tracking loop's wait while it lasts, also when an exception passes.
class TrackingWait {
public:
  TrackingWait() { trackingWaits++; }
  ~TrackingWait() { trackingWaits--; }
};

bool isTracking(NSUInteger mask, NSString* mode) {
  return (mask & NSLeftMouseUpMask) && [mode isEqualToString:NSEventTrackingRunLoopMode];
}

}  // namespace

namespace ui {

void endTrackingForQuit() {
  if (trackingWaits > 0) [NSApp postEvent:trackingEnd() atStart:YES];
}

}  // namespace ui

namespace {

// The selection of the key window's text (a field being edited), whole (a NUL
// in it too); false when the key window edits none.
bool keyTextSelection(NSApplication* app, std::string* text) {
  id responder = [[app keyWindow] firstResponder];
  if (![responder isKindOfClass:[NSText class]]) return false;
  NSText* edited = responder;
  NSData* utf8 = [[[edited string] substringWithRange:[edited selectedRange]]
      dataUsingEncoding:NSUTF8StringEncoding];
  if (!utf8) return false;
  text->assign(static_cast<const char*>([utf8 bytes]), [utf8 length]);
  return true;
}

}  // namespace

@implementation AppLoopAppOC

+ (void)initialize {
  if (self != [AppLoopAppOC class]) return;
  // GNUstep draws NeXT-style floating menus unless told otherwise. Registered
  // defaults live in memory only; the user's files are left alone.
  NSDictionary* defaults = [NSDictionary dictionaryWithObject:@"NSMacintoshInterfaceStyle"
                                                       forKey:@"NSMenuInterfaceStyle"];
  [[NSUserDefaults standardUserDefaults] registerDefaults:defaults];
  // Before the application object looks up its first image.
  ui::dropImageMagickRep();
}

- (id)init {
  // Before the back end connects.
  ui::endWhenXDisplayLost();
  ui::AppLoopImpl::catchTerminateSignalsAgainBeforeConnecting();
  if (!(self = [super init])) return nil;
  ui::AppLoopImpl::prepareWakeUp();
  ui::FocusFollower::start();
  ui::addFallbackFonts();
  ui::readMouseSettings();
  return self;
}

- (NSEvent*)nextEventMatchingMask:(NSUInteger)mask
                        untilDate:(NSDate*)expiration
                           inMode:(NSString*)mode
                          dequeue:(BOOL)dequeue {
  if (!dequeue || !isTracking(mask, mode))
    return [super nextEventMatchingMask:mask untilDate:expiration inMode:mode dequeue:dequeue];
  if (quitWaiting()) return trackingEnd();
  TrackingWait wait;
  return [super nextEventMatchingMask:mask untilDate:expiration inMode:mode dequeue:dequeue];
}

- (void)sendEvent:(NSEvent*)event {
  if (quitRequested() && [event type] == NSApplicationDefined) {
    short subtype = [event subtype];
    if (subtype == ui::kQuitEventSubtype) {
      ui::AppLoopImpl::quitTaken();
      [[NSNotificationCenter defaultCenter]
          postNotificationName:NSApplicationWillTerminateNotification
                        object:NSApp];
      [self stop:nil];
      ui::postLoopEvent(ui::kWakeUpEventSubtype);
      ui::AppLoopImpl::wakeUp();
      return;
    }
    // A wake-up left from an earlier run only wakes the loop; the pending
    // quit's own request is still queued behind it.
    if (subtype == ui::kWakeUpEventSubtype) return;
  }
  if (ui::AppEventFilter::dispatch(event)) return;
  [super sendEvent:event];
}

// A copy or cut, from the menu, its key or a context menu, makes what is on the
// clipboard this process's own, which a quit then hands over. From a text, what
// it writes is its selection, taken before a cut removes it.
- (BOOL)sendAction:(SEL)action to:(id)target from:(id)sender {
  if (!sel_isEqual(action, @selector(copy:)) && !sel_isEqual(action, @selector(cut:)))
    return [super sendAction:action to:target from:sender];
  std::string selected;
  bool fromText = keyTextSelection(self, &selected);
  int before = ui::pasteboardChangeCount();
  BOOL sent = [super sendAction:action to:target from:sender];
  ui::notePasteboardWrite(before, fromText ? &selected : nullptr);
  return sent;
}

- (NSInteger)runModalSession:(NSModalSession)session {
  if (quitWaiting()) [self stopModal];
  return [super runModalSession:session];
}

- (void)endModalSession:(NSModalSession)session {
  [super endModalSession:session];
  if (!quitWaiting()) return;
  // The modal loop below this one would take and drop the quit request.
  if ([self modalWindow]) [self stopModal];
  // The loop below may be waiting already; the nested loop has taken the
  // wake-up that the quit request wrote.
  ui::AppLoopImpl::wakeUp();
}

- (void)menuDidBeginTracking:(NSNotification*)notification {
  ui::AppEventFilter::dispatchMenuTracking();
}

- (void)terminate:(id)sender {
  // Before the loop exists only the back end's own signal handler sends this
  // (while it is in place, from the loading of the back end to the connect): a
  // signal as ours takes it, for the loop and the watchdog.
  if (!os::AppLoop::current()) {
    ui::AppLoopImpl::terminateSignalled();
    return;
  }
  ui::AppDelegate* delegate = ui::AppLoopImpl::appDelegate();
  if (!delegate || delegate->shouldTerminate()) os::AppLoop::quit(0);
}

// GNUstep has no Apple event manager to install the GetURL handler in;
// getUrl:withReplyEvent: is reached only when called directly.
- (void)applicationWillFinishLaunching:(NSNotification*)notification {
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification {
  ui::AppDelegate* delegate = ui::AppLoopImpl::appDelegate();
  if (delegate) delegate->didFinishLaunching();
}

- (void)applicationDidBecomeActive:(NSNotification*)notification {
  ui::AppDelegate* delegate = ui::AppLoopImpl::appDelegate();
  if (delegate) delegate->didBecomeActive();
}

- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)sender {
  ui::AppDelegate* delegate = ui::AppLoopImpl::appDelegate();
  return delegate && delegate->terminateAfterLastWindowClosed() ? YES : NO;
}

- (BOOL)application:(NSApplication*)sender openFile:(NSString*)path {
  ui::AppDelegate* delegate = ui::AppLoopImpl::appDelegate();
  return delegate && delegate->openFile(path) ? YES : NO;
}

// No current Apple event exists under GNUstep, so the sender is unknown.
- (BOOL)applicationShouldHandleReopen:(NSApplication*)sender hasVisibleWindows:(BOOL)flag {
  ui::AppDelegate* delegate = ui::AppLoopImpl::appDelegate();
  if (!delegate) return YES;
  return delegate->shouldHandleReopen(flag ? true : false, nullptr) ? YES : NO;
}

- (void)getUrl:(NSAppleEventDescriptor*)event withReplyEvent:(NSAppleEventDescriptor*)reply {
  ui::AppDelegate* delegate = ui::AppLoopImpl::appDelegate();
  if (!delegate) {
    ui::errorBox("Internal error: no AppDelegate for URL scheme handler");
    return;
  }
  NSString* url = nil;
  const unsigned int kDirectObject = 0x2d2d2d2d;  // '----'
  if ([event respondsToSelector:@selector(paramDescriptorForKeyword:)])
    url = [(id<AppLoopAppleEventParams>)[(id<AppLoopAppleEventParams>)event
        paramDescriptorForKeyword:kDirectObject] stringValue];
  delegate->openUrl(url);
}

@end
