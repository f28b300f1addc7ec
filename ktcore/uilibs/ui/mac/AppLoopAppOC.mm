#import "ui/mac/AppLoopAppOC.h"

#import <Foundation/NSAppleEventDescriptor.h>

#include "os/AppLoop.h"
#include "ui/AppDelegate.h"
#include "ui/AppEventFilter.h"
#include "ui/AppLoop.h"
#include "ui/msgBox.h"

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

bool quitRequested() {
  os::AppLoop* loop = os::AppLoop::current();
  return loop && loop->isQuitRequested();
}

// A modal loop must not outlive a quit request: it would drop the request.
bool quitWaiting() { return quitRequested() && ui::AppLoopImpl::quitPending(); }

// Faces of a family member, in the order availableMembersOfFontFamily: gives them.
enum { kMemberName = 0, kMemberTraits = 3, kMemberFields = 4 };
// Faces tried first for a character the text's own font lacks: regular upright
// proportional ones, then regular fixed-pitch ones, then the rest.
enum { kRegular, kFixedPitch, kOther, kTiers };

// Characters that the font of a text lacks are drawn in a font that has them
// (Chinese labels and names in a Latin system font). GNUstep substitutes when it
// fixes a text's attributes, but its own search through font descriptors asks for
// the substitute by family name where a face name is needed, gets the original
// font back and draws "?": it does find a face in its preferred font names, so
// every installed face goes there, after the names the user may have set.
void addFallbackFonts() {
  NSFontManager* manager = [NSFontManager sharedFontManager];
  NSArray* families =
      [[manager availableFontFamilies] sortedArrayUsingSelector:@selector(compare:)];
  NSMutableArray* tiers[kTiers];
  for (int i = 0; i < kTiers; i++) tiers[i] = [NSMutableArray array];
  for (NSUInteger f = 0; f < [families count]; f++) {
    NSArray* members = [manager availableMembersOfFontFamily:[families objectAtIndex:f]];
    for (NSUInteger m = 0; m < [members count]; m++) {
      NSArray* member = [members objectAtIndex:m];
      if ([member count] < kMemberFields) continue;
      unsigned traits = [[member objectAtIndex:kMemberTraits] unsignedIntValue];
      int tier = (traits & (NSBoldFontMask | NSItalicFontMask | NSCondensedFontMask |
                            NSNarrowFontMask | NSCompressedFontMask))
                     ? kOther
                 : (traits & NSFixedPitchFontMask) ? kFixedPitch
                                                   : kRegular;
      [tiers[tier] addObject:[member objectAtIndex:kMemberName]];
    }
  }
  NSMutableArray* names = [NSMutableArray array];
  NSArray* own = [NSFont preferredFontNames];
  if (own) [names addObjectsFromArray:own];
  for (int i = 0; i < kTiers; i++) [names addObjectsFromArray:tiers[i]];
  [NSFont setPreferredFontNames:names];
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
  // The shell decodes its own images, and GNUstep's are TIFF, which the bitmap
  // representation reads itself. ImageMagick's catch-all representation adds
  // some 230 file types, each tried in every library directory whenever an
  // image name is looked up for the first time (about 20 ms a name), and listing
  // them loads all of ImageMagick's coders (some 11 MB): dropped before the
  // application object looks up its first image.
  Class magick = NSClassFromString(@"GSImageMagickImageRep");
  if (magick) [NSImageRep unregisterImageRepClass:magick];
}

- (id)init {
  if ((self = [super init])) {
    ui::AppLoopImpl::prepareWakeUp();
    // [super init] set up the back end, which installs its own handlers.
    ui::AppLoopImpl::catchTerminateSignals();
    addFallbackFonts();
  }
  return self;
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
