// An owned NSWindow whose window and delegate messages reach one C++ interface.
#ifndef UI_WINDOW_H
#define UI_WINDOW_H

#include <memory>

#ifdef __OBJC__
#import <AppKit/AppKit.h>

@class WindowOC;
@class WindowDelegateOC;

namespace ui {

// What a window and its delegate are asked and told. Every operation gets the
// window concerned first. Those without an obvious answer are abstract; the
// others answer what they are given or do nothing.
class WindowDelegate {
public:
  virtual ~WindowDelegate() {}
  virtual bool canBecomeKeyWindow(NSWindow* window) = 0;
  virtual bool canBecomeMainWindow(NSWindow* window) = 0;
  // True when the event was consumed; the window does not see it then.
  virtual bool sendEvent(NSWindow* window, NSEvent* event) = 0;
  virtual NSRect constrainFrameRect(NSWindow* window, NSRect frame, NSScreen* screen);
  virtual NSRect willPositionSheet(NSWindow* window, NSWindow* sheet, NSRect proposed);
  virtual void didEndSheet(NSWindow* window) {}
  virtual NSSize willResize(NSWindow* window, NSSize proposed);
  virtual void didResize(NSWindow* window) {}
  virtual void didMiniaturize(NSWindow* window) {}
  virtual void didDeminiaturize(NSWindow* window) {}
  virtual void willMove(NSWindow* window) {}
  virtual void didMove(NSWindow* window) {}
  virtual bool shouldClose(NSWindow* window) = 0;
  virtual void willClose(NSWindow* window) {}
  virtual void didBecomeKey(NSWindow* window) {}
  virtual void didResignKey(NSWindow* window) {}
  virtual void willEnterFullScreen(NSWindow* window) {}
  virtual void didEnterFullScreen(NSWindow* window) {}
  virtual void willExitFullScreen(NSWindow* window) {}
  virtual void didExitFullScreen(NSWindow* window) {}
  virtual NSApplicationPresentationOptions fullScreenPresentationOptions(
      NSWindow* window, NSApplicationPresentationOptions proposed);

  // Set by child windows: AppKit then draws their controls as active.
  bool hasActiveControls = false;
};

// The window's Cocoa delegate, installed while this holder lives.
class WindowDelegateCxx {
public:
  // Installs the delegate object when window is not nil.
  WindowDelegateCxx(WindowDelegate* delegate, NSWindow* window);
  ~WindowDelegateCxx();
  WindowDelegateCxx(const WindowDelegateCxx&) = delete;
  WindowDelegateCxx& operator=(const WindowDelegateCxx&) = delete;

private:
  WindowDelegateOC* bridge_;
  NSWindow* window_;
};

class Window {
public:
  // A new buffered WindowOC that is not released when closed.
  Window(WindowDelegate* delegate, NSUInteger styleMask, bool defer, NSRect contentRect);
  // Takes a reference to an existing WindowOC and makes it report to delegate.
  Window(WindowDelegate* delegate, NSWindow* window);
  // Detaches, closes and releases the window.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Leaves the window as it is, without any callback from now on.
  void detach();

  NSWindow* window() const { return (NSWindow*)window_; }

private:
  void adopt(WindowDelegate* delegate);

  WindowOC* window_;
  std::unique_ptr<WindowDelegateCxx> delegateCxx_;
};

// NSWindow's own canBecomeMainWindow answer, without asking the delegate.
bool superCanBecomeMain(NSWindow* window);

}  // namespace ui

// Asks its delegate interface (cxx) about key and main status, events and
// frame constraints; without one it cannot become key and is not constrained.
@interface WindowOC : NSWindow {
@public
  ui::WindowDelegate* cxx;
}
- (BOOL)superCanBecomeMain;
@end

@interface WindowDelegateOC : NSObject {
@public
  ui::WindowDelegate* cxx;
}
@end
#endif

#endif
