#include "ui/Window.h"

namespace {

// GNUstep's X back end reports the left Alt key as Command and the right one as
// Alternate (its GSFirstCommandKey and GSFirstAlternateKey defaults).
const NSUInteger kAltMasks = NSCommandKeyMask | NSAlternateKeyMask;
const unichar kFirstPrintable = 0x20;
const unichar kDelete = 0x7f;
// AppKit's private-use characters of the function keys.
const unichar kFunctionKeys = 0xf700;
const unichar kLastFunctionKey = 0xf8ff;

}  // namespace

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

// GNUstep's application offers every key press to the key window as a key
// equivalent before the window sees it, and its controls' mnemonics carry no
// modifier, so a letter typed into a text field would press the button it is
// the mnemonic of. As on Linux desktops, a mnemonic needs Alt, without Control;
// Control belongs to the menus, and plain keys (Return and Escape included, which
// the delegate routes through the focused control first) to the window.
- (BOOL)performKeyEquivalent:(NSEvent*)event {
  // The window's own keyDown: offers a key nobody took once more with Command
  // added; the application's current event holds the modifiers really pressed.
  NSEvent* pressed = [NSApp currentEvent];
  if ([pressed type] != NSKeyDown) pressed = event;
  NSUInteger held = [pressed modifierFlags];
  if ((held & NSControlKeyMask) || !(held & kAltMasks)) return NO;
  NSEvent* mnemonic = [NSEvent keyEventWithType:[event type]
                                       location:[event locationInWindow]
                                  modifierFlags:[event modifierFlags] & ~kAltMasks
                                      timestamp:[event timestamp]
                                   windowNumber:[event windowNumber]
                                        context:[event context]
                                     characters:[event characters]
                    charactersIgnoringModifiers:[event charactersIgnoringModifiers]
                                      isARepeat:[event isARepeat]
                                        keyCode:[event keyCode]];
  if ([super performKeyEquivalent:mnemonic]) return YES;
  // Alt with a letter that names no control types nothing either, as on Linux desktops
  // (GNUstep's text view would insert the letter).
  NSString* typed = [event charactersIgnoringModifiers];
  unichar first = [typed length] ? [typed characterAtIndex:0] : 0;
  bool printable = first >= kFirstPrintable && first != kDelete &&
                   !(first >= kFunctionKeys && first <= kLastFunctionKey);
  return printable && [[self firstResponder] isKindOfClass:[NSText class]];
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
