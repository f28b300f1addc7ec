#include "mui/mac/MuDialogMac.h"

#import <AppKit/AppKit.h>

#include "ktutil/keyEvent.h"
#include "ktutil/keyMapping.h"
#include "mui/MuObserver.h"
#include "mui/mac/FocusChain.h"
#include "mui/mac/MuButtonMac.h"
#include "mui/mac/MuCommonMac.h"
#include "os/nsUtil.h"
#include "plat/Exception.h"
#include "plat/ScopedFlag.h"
#include "rfb/keysym.h"
#include "ui/AppLoop.h"
#include "ui/AppMenuBar.h"
#include "ui/ClipboardHandOver.h"
#include "ui/FlippedViews.h"
#include "ui/SysColorsMac.h"
#include "ui/controlText.h"
#include "ui/screens.h"
#include "ui/viewUtil.h"

namespace mui {

namespace {

// Not posted distributedly on GNUstep, where nothing sends it between processes; the
// local centre also spares every process a notification daemon.
NSString* const kThemeChanged = @"AppleInterfaceThemeChangedNotification";
// The bottom-right square of a resizable window that resizes rather than moves it.
const int kResizeCorner = 10;

bool isMouseDown(NSEventType type) {
  return type == NSLeftMouseDown || type == NSRightMouseDown || type == NSOtherMouseDown;
}

// Input that a window under a window-modal dialog must not get.
bool isUserInput(NSEventType type) {
  switch (type) {
    case NSLeftMouseDown:
    case NSLeftMouseUp:
    case NSRightMouseDown:
    case NSRightMouseUp:
    case NSOtherMouseDown:
    case NSOtherMouseUp:
    case NSLeftMouseDragged:
    case NSRightMouseDragged:
    case NSOtherMouseDragged:
    case NSScrollWheel:
    case NSKeyDown:
    case NSKeyUp:
      return true;
    default:
      return false;
  }
}

rfb::Point topLeftOf(NSRect frame) {
  int mainHeight = int(ui::mainDisplayBounds().size.height);
  return rfb::Point(int(frame.origin.x), int(mainHeight - (frame.origin.y + frame.size.height)));
}

void centreOver(NSWindow* window, NSWindow* parent) {
  NSRect p = [parent frame];
  NSSize own = [window frame].size;
  rfb::Point tl = topLeftOf(p);
  tl.x += int((p.size.width - own.width) / 2);
  tl.y += int((p.size.height - own.height) / 2);
  ui::placeWindowTopLeft(window, tl, [parent screen]);
}

}  // namespace

MuDialog* MuDialogMac::factory(const char* name, const char* title, const rfb::Point* size,
                               unsigned flags, MuDialog* parentDialog, NativeWindow nativeParent) {
  return new MuDialogMac(name, title, size, flags, parentDialog, nativeParent);
}

MuDialogMac::MuDialogMac(const char* name, const char* title, const rfb::Point* size,
                         unsigned flags, MuDialog* parentDialog, NativeWindow nativeParent)
    : MuDialog(name, title, size, flags, parentDialog, nativeParent),
      content_(nil),
      runningModal_(false),
      attached_(false),
      dragging_(false),
      dragPointerStart_(NSZeroPoint),
      dragOriginStart_(NSZeroPoint),
      dragCursor_(nil),
      filterForPopup_(false),
      resizing_(false) {
  hasActiveControls = (flags & ChildWindow) != 0;
  NSUInteger style = NSBorderlessWindowMask;
  if (!(flags & (ChildWindow | Borderless))) {
    style = NSTitledWindowMask;
    if (!(flags & DisableClose)) style |= NSClosableWindowMask;
    if (!(flags & NoHide)) style |= NSMiniaturizableWindowMask;
    if (!(flags & (FixedSize | AbsFixedSize))) style |= NSResizableWindowMask;
  }
  int w = size && size->x > 1 ? size->x : 1, h = size && size->y > 1 ? size->y : 1;
  window_.reset(new ui::Window(this, style, false, NSMakeRect(0, 0, w, h)));
  content_ = [[NSViewFlipped alloc] initWithFrame:NSMakeRect(0, 0, w, h)];
  themeRegistration_.reset(
      new os::NotificationRegister(this, [NSNotificationCenter defaultCenter], kThemeChanged));
  themeRegistration_->add(NSApplicationDidResignActiveNotification, NSApp);
  NSWindow* win = window();
  if (flags & (ChildWindow | Popup)) [win setAcceptsMouseMovedEvents:YES];
  if (flags & NoHide) [win setCanHide:NO];
  if (flags & Floating) [win setLevel:NSFloatingWindowLevel];
  // GNUstep has no spaces nor full screen: no collection behaviour to set.
  setTitle(title);
  [win setAutorecalculatesKeyViewLoop:YES];
  [win setContentView:content_];
  setPeer(new MuCommonMac(this, content_, rfb::Point(), rfb::Point()));
  // Built first, then shown: the showing lays the whole tree out once.
  deferLayout();
}

MuDialogMac::~MuDialogMac() {
  // An exception from these leaves the destructor and so ends the process.
  endLayoutDeferral();
  hide();
  clear();
  ui::AppEventFilter::setEnabled(false);
  themeRegistration_.reset();
  menuBar_.reset();
  window_.reset();
  [content_ release];
  [dragCursor_ release];
}

bool MuDialogMac::overParent() const {
  return getNativeParent() && (getFlags() & (WindowModal | AppModal));
}

bool MuDialogMac::isShown() { return [window() isVisible] || attached_; }

void MuDialogMac::setShown(bool show) {
  unsigned flags = getFlags();
  if (isShown() == show) {
    if (!show) return;
    if (getNativeParent() && (flags & (WindowModal | AppModal | ChildWindow))) return;
    if (flags & AppModal) {
      // Its loop runs already (it is up): a second loop would be a failed check.
      [window() makeKeyAndOrderFront:nil];
      return;
    }
  }
  if (flags & Popup) {
    filterForPopup_ = show;
    ui::AppEventFilter::setEnabled(show);
  }
  if (show)
    this->show();
  else
    hide();
}

void MuDialogMac::show() {
  unsigned flags = getFlags();
  NSWindow* win = window();
  endLayoutDeferral();
  layout();
  fitHeight();
  [win recalculateKeyViewLoop];
  if (overParent()) {
    showOverParent();
  } else if (getNativeParent() && (flags & ChildWindow)) {
    [parentWindow() addChildWindow:win ordered:NSWindowAbove];
    attached_ = true;
    [win orderFront:nil];
  } else {
    // Before the loop runs, launching activates the application itself once the
    // window is up: activating here would first make GNUstep's shared
    // workspace, which runs make_services and waits for gdnc.
    if (!(flags & NoActivate) && [NSApp isRunning]) [NSApp activateIgnoringOtherApps:YES];
    if (!isPositionSet() && ![win isVisible]) {
      NSWindow* parent = parentWindow();
      if (parent && [parent isVisible]) {
        centreOver(win, parent);
      } else {
        [win center];
      }
    }
    [win makeKeyAndOrderFront:nil];
  }
  if (flags & AppModal) runModal();
}

void MuDialogMac::showOverParent() {
  NSWindow* win = window();
  NSWindow* parent = parentWindow();
  [win setLevel:NSModalPanelWindowLevel];
  if (!sheetTitle_.isNull()) {
    plat::String current(os::nsStringToUtf8([parent title]));
    if (savedParentTitle_.isNull() || !(current == sheetTitle_)) savedParentTitle_ = current;
    ui::setControlText(parent, sheetTitle_.c_str());
  }
  centreOver(win, parent);
  attached_ = true;
  // The parent refuses input while this dialog is up.
  ui::AppEventFilter::setEnabled(true);
  [win makeKeyAndOrderFront:nil];
}

void MuDialogMac::runModal() {
  if (runningModal_) {
    plat::AssertionFail fail("!runningCodeModal", __FILE__, __LINE__);
    plat::failAssertion(fail);
  }
  plat::ScopedFlag running(runningModal_);  // also when an exception passes
  [NSApp runModalForWindow:window()];
}

void MuDialogMac::hide() {
  unsigned flags = getFlags();
  NSWindow* win = window();
  NSWindow* parent = parentWindow();
  bool wasOverParent = attached_ && overParent();
  if (wasOverParent) {
    if (!sheetTitle_.isNull() && !savedParentTitle_.isNull())
      ui::setControlText(parent, savedParentTitle_.c_str());
    if (!filterForPopup_) ui::AppEventFilter::setEnabled(false);
  } else if (attached_ && (flags & ChildWindow)) {
    [parent removeChildWindow:win];
  }
  attached_ = false;
  if (runningModal_ && [NSApp modalWindow] == win) {
    [NSApp stopModal];
    // GNUstep ends the loop only at the next event.
    ui::AppLoopImpl::postWakeUp();
  }
  [win orderOut:nil];
  if (wasOverParent && [parent isVisible]) [parent makeKeyAndOrderFront:nil];
}

void MuDialogMac::setFocus() {
  [NSApp activateIgnoringOtherApps:YES];
  [window() makeKeyAndOrderFront:nil];
}

void MuDialogMac::setSize(const rfb::Point& size) {
  NSWindow* win = window();
  NSRect old = [win frame];
  NSRect frame = [win frameRectForContentRect:NSMakeRect(0, 0, size.x, size.y)];
  frame.origin.x = old.origin.x;
  frame.origin.y = old.origin.y + old.size.height - frame.size.height;
  {
    plat::ScopedFlag resizing(resizing_);
    [win setFrame:frame display:YES];
  }
  // The content view follows the frame; the panels are laid out once it has.
  static_cast<MuCommonMac*>(getPeer())->takeFrameSizeChange();
  layout();
}

void MuDialogMac::setPosition(const rfb::Point& pos) {
  MuDialog::setPosition(pos);
  ui::placeWindowTopLeft(window(), pos, nil);
}

rfb::Point MuDialogMac::getPosition() { return topLeftOf([window() frame]); }

rfb::Point MuDialogMac::getAbsolutePosition() {
  NSWindow* win = window();
  return topLeftOf([win contentRectForFrameRect:[win frame]]);
}

void MuDialogMac::styleChanged() {
  MuDialog::styleChanged();
  const char* background = effectiveStyle().background.c_str();
  [window() setBackgroundColor:ui::getNamedColor(background, "contentBg")];
}

void MuDialogMac::relayout() {
  layout();
  fitHeight();
  layout();
  [content_ setNeedsDisplay:YES];
}

void MuDialogMac::addChild(MuElement* child) {
  MuDialog::addChild(child);
  [content_ addSubview:MuCommonMac::viewOf(child, true)];
  layout();
}

void MuDialogMac::removeChild(MuElement* child) {
  [MuCommonMac::viewOf(child, true) removeFromSuperview];
  MuDialog::removeChild(child);
  layout();
}

void MuDialogMac::setMinSize(const rfb::Point& size) {
  [window() setMinSize:NSMakeSize(size.x, size.y)];
}

NativeWindow MuDialogMac::getNativeWindow() { return window(); }

void MuDialogMac::setButton(int which, MuElement* button) {
  MuElement* previous = getButton(which);
  MuDialog::setButton(which, button);
  if (which != Return) return;
  // The window keeps the default cell and clicks it on Return whenever the dialog lets the
  // key pass: a cell left behind would click a button no longer the default, or one
  // already deleted. So clearing clears the cell, and the previous button loses "\r".
  MuButtonMac* push = dynamic_cast<MuButtonMac*>(button);
  [window() setDefaultButtonCell:push ? [push->view() cell] : nil];
  MuButtonMac* old = dynamic_cast<MuButtonMac*>(previous);
  if (old && old != push) {
    [old->view() setKeyEquivalent:@""];
    old->styleChanged();  // its own mnemonic key again
  }
}

void MuDialogMac::setTitle(const char* title) {
  ui::setControlText(window(), title);
  if (title && *title && overParent()) sheetTitle_ = title;
}

rfb::Point MuDialogMac::getOuterSize() {
  NSSize size = [window() frame].size;
  return rfb::Point(int(size.width), int(size.height));
}

rfb::Point MuDialogMac::getScreenSize() {
  NSArray* screens = [NSScreen screens];
  if ([screens count] == 0) return rfb::Point();
  NSSize size = [[screens objectAtIndex:0] frame].size;
  return rfb::Point(int(size.width), int(size.height));
}

ui::MenuBar* MuDialogMac::getMenuBar(ui::Menu::ActionCallback* callback) {
  if (!menuBar_) menuBar_.reset(new ui::AppMenuBar(callback, false, false, true));
  return menuBar_.get();
}

void MuDialogMac::copyToClipboard(const char* text) {
  NSPasteboard* board = [NSPasteboard generalPasteboard];
  int before = ui::pasteboardChangeCount();
  [board declareTypes:[NSArray arrayWithObject:NSStringPboardType] owner:nil];
  [board setString:os::nsStringFromUtf8(text ? text : "") forType:NSStringPboardType];
  // Read back: what the string became on the way is what the board holds.
  ui::notePasteboardWrite(before, nullptr);
}

void MuDialogMac::hidePopup() {
  if (getFlags() & Popup) setShown(false);
}

bool MuDialogMac::refusedByParent(NSEvent* event) {
  if (!attached_ || !overParent() || [event window] != parentWindow()) return false;
  if (!isUserInput([event type])) return false;
  if (isMouseDown([event type])) [window() makeKeyAndOrderFront:nil];
  return true;
}

bool MuDialogMac::filterEvent(NSEvent* event) {
  if (!isShown() || [event window] == window()) return false;
  if (refusedByParent(event)) return true;
  if (!filterForPopup_) return false;
  // Deactivation arrives as a notification here: GNUstep's AppKit-defined subtype 2 is a
  // window resize.
  if (isMouseDown([event type])) {
    hidePopup();
    return true;
  }
  return false;
}

unsigned long long MuDialogMac::globalMonitorMask() {
  return NSLeftMouseDownMask | NSRightMouseDownMask | NSOtherMouseDownMask;
}

void MuDialogMac::globalEvent(NSEvent*) { hidePopup(); }

void MuDialogMac::menuTrackingBegan() { hidePopup(); }

bool MuDialogMac::canBecomeKeyWindow(NSWindow*) { return !(getFlags() & ChildWindow); }

bool MuDialogMac::canBecomeMainWindow(NSWindow* window) { return ui::superCanBecomeMain(window); }

bool MuDialogMac::sendEvent(NSWindow* window, NSEvent* event) {
  return handleWindowEvent(window, event);
}

// GNUstep also reports a window that it puts on the screen at the same size.
void MuDialogMac::didResize(NSWindow*) {
  if (resizing_ || !static_cast<MuCommonMac*>(getPeer())->takeFrameSizeChange()) return;
  layout();
  [content_ setNeedsDisplay:YES];
}

bool MuDialogMac::shouldClose(NSWindow*) {
  // close() hides the dialog, which also ends its modal loop.
  close();
  return false;
}

void MuDialogMac::didBecomeKey(NSWindow*) { notifyObservers(this, MuObserver::DialogActivated); }

void MuDialogMac::didResignKey(NSWindow*) {
  hidePopup();
  notifyObservers(this, MuObserver::DialogDeactivated);
}

void MuDialogMac::notify(os::NotificationRegister*, NSNotification* notification) {
  if ([[notification name] isEqualToString:NSApplicationDidResignActiveNotification]) {
    hidePopup();
    return;
  }
  styleChanged();
  notifyObservers(this, MuObserver::ThemeChanged);
}

bool MuDialogMac::handleWindowEvent(NSWindow* window, NSEvent* event) {
  switch ([event type]) {
    case NSLeftMouseDown:
      return mouseDown(event);
    case NSLeftMouseUp:
      if (!dragging_) return false;
      [NSCursor pop];
      dragging_ = false;
      return true;
    case NSLeftMouseDragged: {
      if (!dragging_) return false;
      // From the pointer's screen position, not the event's deltas: GNUstep measures
      // those in window coordinates, so each one misses what the window itself moved.
      NSPoint pointer = [NSEvent mouseLocation];
      [window setFrameOrigin:NSMakePoint(dragOriginStart_.x + pointer.x - dragPointerStart_.x,
                                         dragOriginStart_.y + pointer.y - dragPointerStart_.y)];
      return true;
    }
    case NSKeyDown: {
      unsigned keysym = ktutil::keysymForKeyCode(ktutil::virtualKeyCode(event));
      unsigned modifiers = ktutil::toolkitModifiersFromCocoa(unsigned([event modifierFlags]));
      if (KeyObserver* observer = getKeyObserver()) observer->keyPressed(keysym | modifiers);
      // Tab and Shift+Tab alone; with Control, say, a control may want the key itself.
      bool plain =
          !([event modifierFlags] & (NSControlKeyMask | NSCommandKeyMask | NSAlternateKeyMask));
      if (keysym == rfb::ks::Tab && plain)
        return FocusChain::move(this, window, (modifiers & rfb::kShiftBit) != 0);
      int which;
      if (dialogKeyFromKeysym(keysym, which)) {
        MuElement* focused = findFocused();
        if (focused && focused->handleDialogKey(which, (modifiers & (1u << 25)) != 0)) return true;
      }
      return handleKey(keysym);
    }
    default:
      return false;
  }
}

bool MuDialogMac::mouseDown(NSEvent* event) {
  NSWindow* win = window();
  NSPoint location = [event locationInWindow];
  NSView* frameView = [content_ superview];
  NSView* hit =
      [content_ hitTest:frameView ? [frameView convertPoint:location fromView:nil] : location];
  if (!hit) return false;
  if (BackgroundClickCallback* click = getBackgroundClickCallback())
    if (click->backgroundClicked(this)) return true;
  MoveCallback* move = getMoveCallback();
  if (!move || overParent()) return false;
  if (![win isKeyWindow]) [win makeKeyWindow];
  MuElement* element = MuCommonMac::findElementForView(this, hit);
  NSPoint inContent = [content_ convertPoint:location fromView:nil];
  if (!element) return false;
  if (!move->mayMove(this, element, rfb::Point(int(inContent.x), int(inContent.y)))) return false;
  NSSize frameSize = [win frame].size;
  if (([win styleMask] & NSResizableWindowMask) && location.x > frameSize.width - kResizeCorner &&
      location.y < kResizeCorner)
    return false;
  // Made at the first drag: loading its image costs every dialog's start, and only a
  // dialog with a move callback ever drags.
  if (!dragCursor_) dragCursor_ = [[NSCursor closedHandCursor] retain];
  [dragCursor_ push];
  // The press's own position: the pointer may have moved on since.
  dragPointerStart_ = [win convertBaseToScreen:location];
  dragOriginStart_ = [win frame].origin;
  dragging_ = true;
  return true;
}

}  // namespace mui
