#include "ui/Window.h"

@implementation WindowOC
- (BOOL)canBecomeKeyWindow {
  ui::WindowDelegate* d = cxx;
  return d ? d->canBecomeKeyWindow(self) : NO;
}

- (BOOL)canBecomeMainWindow {
  ui::WindowDelegate* d = cxx;
  return d ? d->canBecomeMainWindow(self) : [super canBecomeMainWindow];
}

- (BOOL)superCanBecomeMain {
  return [super canBecomeMainWindow];
}

- (void)sendEvent:(NSEvent*)event {
  ui::WindowDelegate* d = cxx;
  if (d && d->sendEvent(self, event)) return;
  [super sendEvent:event];
}

// Asked by AppKit on macOS when it draws the window's controls; GNUstep's
// NSWindow has no such method, so its own answer is NO.
- (BOOL)_hasActiveControls {
  ui::WindowDelegate* d = cxx;
  return d && d->hasActiveControls ? YES : NO;
}

- (NSRect)constrainFrameRect:(NSRect)frame toScreen:(NSScreen*)screen {
  ui::WindowDelegate* d = cxx;
  return d ? d->constrainFrameRect(self, frame, screen) : frame;
}
@end

@implementation WindowDelegateOC
- (NSRect)window:(NSWindow*)window willPositionSheet:(NSWindow*)sheet usingRect:(NSRect)rect {
  ui::WindowDelegate* d = cxx;
  return d ? d->willPositionSheet(window, sheet, rect) : rect;
}

- (NSSize)windowWillResize:(NSWindow*)sender toSize:(NSSize)size {
  ui::WindowDelegate* d = cxx;
  return d ? d->willResize(sender, size) : size;
}

- (BOOL)windowShouldClose:(id)sender {
  ui::WindowDelegate* d = cxx;
  return d ? d->shouldClose((NSWindow*)sender) : YES;
}

- (NSApplicationPresentationOptions)window:(NSWindow*)window
      willUseFullScreenPresentationOptions:(NSApplicationPresentationOptions)options {
  ui::WindowDelegate* d = cxx;
  return d ? d->fullScreenPresentationOptions(window, options) : options;
}

#define UI_FORWARD_NOTIFICATION(selector, operation)       \
  -(void)selector : (NSNotification*)notification {        \
    ui::WindowDelegate* d = cxx;                           \
    if (d) d->operation((NSWindow*)[notification object]); \
  }

UI_FORWARD_NOTIFICATION(windowDidEndSheet, didEndSheet)
UI_FORWARD_NOTIFICATION(windowDidResize, didResize)
UI_FORWARD_NOTIFICATION(windowDidMiniaturize, didMiniaturize)
UI_FORWARD_NOTIFICATION(windowDidDeminiaturize, didDeminiaturize)
UI_FORWARD_NOTIFICATION(windowWillMove, willMove)
UI_FORWARD_NOTIFICATION(windowDidMove, didMove)
UI_FORWARD_NOTIFICATION(windowWillClose, willClose)
UI_FORWARD_NOTIFICATION(windowDidBecomeKey, didBecomeKey)
UI_FORWARD_NOTIFICATION(windowDidResignKey, didResignKey)
UI_FORWARD_NOTIFICATION(windowWillEnterFullScreen, willEnterFullScreen)
UI_FORWARD_NOTIFICATION(windowDidEnterFullScreen, didEnterFullScreen)
UI_FORWARD_NOTIFICATION(windowWillExitFullScreen, willExitFullScreen)
UI_FORWARD_NOTIFICATION(windowDidExitFullScreen, didExitFullScreen)
#undef UI_FORWARD_NOTIFICATION
@end

namespace ui {

NSRect WindowDelegate::constrainFrameRect(NSWindow*, NSRect frame, NSScreen*) { return frame; }

NSRect WindowDelegate::willPositionSheet(NSWindow*, NSWindow*, NSRect proposed) { return proposed; }

NSSize WindowDelegate::willResize(NSWindow*, NSSize proposed) { return proposed; }

NSApplicationPresentationOptions WindowDelegate::fullScreenPresentationOptions(
    NSWindow*, NSApplicationPresentationOptions proposed) {
  return proposed;
}

WindowDelegateCxx::WindowDelegateCxx(WindowDelegate* delegate, NSWindow* window)
    : bridge_([[WindowDelegateOC alloc] init]), window_(window) {
  bridge_->cxx = delegate;
  if (!window_) return;
  [window_ setDelegate:(id)bridge_];
  // GNUstep does not register a window's delegate for this one.
  [[NSNotificationCenter defaultCenter] addObserver:bridge_
                                           selector:@selector(windowDidEndSheet:)
                                               name:NSWindowDidEndSheetNotification
                                             object:window_];
}

WindowDelegateCxx::~WindowDelegateCxx() {
  [[NSNotificationCenter defaultCenter] removeObserver:bridge_];
  if (window_ && [window_ delegate] == (id)bridge_) [window_ setDelegate:nil];
  bridge_->cxx = nullptr;
  [bridge_ release];
}

Window::Window(WindowDelegate* delegate, NSUInteger styleMask, bool defer, NSRect contentRect)
    : window_([[WindowOC alloc] initWithContentRect:contentRect
                                          styleMask:styleMask
                                            backing:NSBackingStoreBuffered
                                              defer:defer ? YES : NO]) {
  adopt(delegate);
}

Window::Window(WindowDelegate* delegate, NSWindow* window) : window_((WindowOC*)[window retain]) {
  adopt(delegate);
}

void Window::adopt(WindowDelegate* delegate) {
  window_->cxx = delegate;
  [window_ setReleasedWhenClosed:NO];
  if (delegate) delegateCxx_.reset(new WindowDelegateCxx(delegate, window_));
}

Window::~Window() {
  detach();
  [window_ close];
  [window_ release];
}

void Window::detach() {
  window_->cxx = nullptr;
  delegateCxx_.reset();
}

bool superCanBecomeMain(NSWindow* window) {
  if ([window isKindOfClass:[WindowOC class]]) return [(WindowOC*)window superCanBecomeMain];
  return [window canBecomeMainWindow];
}

}  // namespace ui
