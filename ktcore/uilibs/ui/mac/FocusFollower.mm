#include "ui/FocusFollower.h"

#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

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

_XDisplay* backEndDisplay() { return (_XDisplay*)[GSCurrentServer() serverDevice]; }

// The X window of one of ours, 0 for none.
unsigned long xWindowOf(NSWindow* window) {
  if (!window || [window windowNumber] <= 0) return 0;
  return (unsigned long)[GSCurrentServer() windowDevice:[window windowNumber]];
}

// The visible window of ours that the X server sends the keys to, nil for none.
NSWindow* inputFocusWindow(unsigned long focus) {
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
  [window makeKeyWindow];
  [window makeMainWindow];
  [NSApp activateIgnoringOtherApps:YES];
}

}  // namespace

namespace ui {

void FocusFollower::start() {
  if (followTarget) return;
  followTarget = [FocusFollowerOC new];
  followModes = [[NSArray alloc] initWithObjects:NSDefaultRunLoopMode, NSModalPanelRunLoopMode,
                                                 NSEventTrackingRunLoopMode, nil];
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
  // Also when making the window key throws: held events would wait for the next FocusIn.
  struct Release {
    _XDisplay* display;
    ~Release() { releaseHeld(display, xWindowOf([NSApp keyWindow])); }
  } release{display};
  makeKey(inputFocusWindow(inputFocus(display)));
}

}  // namespace ui
