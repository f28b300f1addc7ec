#include "ui/FocusFollower.h"

#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

#include "os/swapMethod.h"
#include "plat/ScopedFlag.h"

// The run loop's target for the follow.
@interface FocusFollowerOC : NSObject
- (void)follow:(id)unused;
@end

@implementation FocusFollowerOC
- (void)follow:(id)unused {
  ui::FocusFollower::follow();
}
@end

namespace {

FocusFollowerOC* followTarget = nil;
// The modes the shell's loops run in; GNUstep honours no common modes.
NSArray* followModes = nil;
bool followScheduled = false;
// While set, the back end asks the server for no input focus.
bool followingFocus = false;
typedef void (*SetInputFocusFn)(id, SEL, int);
SetInputFocusFn serverSetInputFocus = nullptr;

// Making a window key asks the server for its focus, with a time that may be later
// than that of the focus's move since to another program: the focus would come back.
void setInputFocusUnlessFollowing(id server, SEL selector, int window) {
  if (followingFocus || !serverSetInputFocus) return;
  serverSetInputFocus(server, selector, window);
}

_XDisplay* backEndDisplay() { return (_XDisplay*)[GSCurrentServer() serverDevice]; }

// The X window of one of ours, 0 for none.
unsigned long xWindowOf(NSWindow* window) {
  if (!window || [window windowNumber] <= 0) return 0;
  return (unsigned long)[GSCurrentServer() windowDevice:[window windowNumber]];
}

// The visible window of ours that is the X window, nil for none.
NSWindow* visibleWindow(unsigned long focus) {
  if (!focus) return nil;
  NSArray* windows = [NSApp windows];
  for (NSUInteger i = 0; i < [windows count]; i++) {
    NSWindow* window = [windows objectAtIndex:i];
    if ([window isVisible] && xWindowOf(window) == focus) return window;
  }
  return nil;
}

void makeKey(NSWindow* window) {
  if (!window || ![window canBecomeKeyWindow]) return;
  if ([window isKeyWindow] && [NSApp isActive]) return;
  NSWindow* modal = [NSApp modalWindow];
  if (modal && window != modal && ![window worksWhenModal]) return;
  plat::ScopedFlag following(followingFocus);
  [window makeKeyWindow];
  [window makeMainWindow];
  [NSApp activateIgnoringOtherApps:YES];
}

// Has the back end take the events in Xlib's queue now, as the loop does when the
// connection has input; false when it cannot be asked.
bool backEndTakesInput() {
  id server = GSCurrentServer();
  if (![server respondsToSelector:@selector(receivedEvent:type:extra:forMode:)]) return false;
  [(id<RunLoopEvents>)server receivedEvent:nullptr
                                      type:ET_RDESC
                                     extra:nullptr
                                   forMode:[[NSRunLoop currentRunLoop] currentMode]];
  return true;
}

}  // namespace

namespace ui {

void FocusFollower::start() {
  if (followTarget) return;
  followTarget = [FocusFollowerOC new];
  followModes = [[NSArray alloc] initWithObjects:NSDefaultRunLoopMode, NSModalPanelRunLoopMode,
                                                 NSEventTrackingRunLoopMode, nil];
  serverSetInputFocus = os::swapMethod<SetInputFocusFn>(
      [GSCurrentServer() class], @selector(setinputfocus:), setInputFocusUnlessFollowing);
  hook(backEndDisplay(), followSoon);
}

void FocusFollower::followSoon() {
  if (followScheduled) return;
  followScheduled = true;
  // A performer runs as soon as the loop has handled the input it is reading now (the
  // back end's events of this read), before anything waits again.
  [[NSRunLoop currentRunLoop] performSelector:@selector(follow:)
                                       target:followTarget
                                     argument:nil
                                        order:0
                                        modes:followModes];
}

void FocusFollower::follow() {
  followScheduled = false;
  _XDisplay* display = backEndDisplay();
  // Also when making a window key throws: held events would wait for the next FocusIn.
  struct Release {
    _XDisplay* display;
    ~Release() { releaseHeld(display, xWindowOf([NSApp keyWindow]), true); }
  } rest{display};
  for (unsigned long focus = heldFocus(display); focus; focus = heldFocus(display)) {
    makeKey(visibleWindow(focus));
    releaseHeld(display, xWindowOf([NSApp keyWindow]), false);
    // Translated now, while this window is key, before another becomes key.
    if (!backEndTakesInput()) break;
  }
}

}  // namespace ui
