// The Cocoa dialog: one NSWindow per dialog, shown as a window, a window-modal dialog
// over its parent, a child window or an application-modal loop. Objective-C++ only.
#ifndef MUI_MAC_MUDIALOGMAC_H
#define MUI_MAC_MUDIALOGMAC_H

#ifdef __OBJC__
#include <memory>

#include "mui/MuDialog.h"
#include "os/NotificationRegister.h"
#include "plat/String.h"
#include "ui/AppEventFilter.h"
#include "ui/Window.h"

@class NSCursor;
@class NSView;

namespace mui {

// GNUstep runs a nested modal loop for every sheet, while callers of a window-modal
// dialog expect setShown to return at once, as a sheet does. So a WindowModal or
// AppModal dialog with a parent is a window at the modal-panel level centred over the
// parent, with the parent's title swapped, and the event filter refuses the parent's key
// and mouse events while it is up; hiding ends all of that. GNUstep has no global event
// monitors either: a popup hides on the application's deactivation instead.
class MuDialogMac : public MuDialog,
                    public ui::AppEventFilter,
                    public ui::WindowDelegate,
                    public os::NotificationCallback {
public:
  // The muDialogFactory hook.
  static MuDialog* factory(const char* name, const char* title, const rfb::Point* size,
                           unsigned flags, MuDialog* parentDialog, NativeWindow nativeParent);

  MuDialogMac(const char* name, const char* title, const rfb::Point* size, unsigned flags,
              MuDialog* parentDialog, NativeWindow nativeParent);
  ~MuDialogMac() override;

  // True consumes the event before the window handles it.
  bool handleWindowEvent(NSWindow* window, NSEvent* event);

  void setShown(bool show) override;
  bool isShown() override;
  void setFocus() override;
  void setSize(const rfb::Point& size) override;
  void setPosition(const rfb::Point& pos) override;
  rfb::Point getPosition() override;
  rfb::Point getAbsolutePosition() override;
  void styleChanged() override;
  void relayout() override;
  void addChild(MuElement* child) override;
  void removeChild(MuElement* child) override;
  void setMinSize(const rfb::Point& size) override;
  NativeWindow getNativeWindow() override;
  void setButton(int which, MuElement* button) override;
  void setTitle(const char* title) override;
  rfb::Point getOuterSize() override;
  rfb::Point getScreenSize() override;
  ui::MenuBar* getMenuBar(ui::Menu::ActionCallback* callback) override;
  void copyToClipboard(const char* text) override;

  bool filterEvent(NSEvent* event) override;
  unsigned long long globalMonitorMask() override;
  void globalEvent(NSEvent* event) override;
  void menuTrackingBegan() override;

  bool canBecomeKeyWindow(NSWindow* window) override;
  bool canBecomeMainWindow(NSWindow* window) override;
  bool sendEvent(NSWindow* window, NSEvent* event) override;
  void didResize(NSWindow* window) override;
  bool shouldClose(NSWindow* window) override;
  void didBecomeKey(NSWindow* window) override;
  void didResignKey(NSWindow* window) override;

  void notify(os::NotificationRegister* registration, NSNotification* notification) override;

  NSWindow* window() const { return window_->window(); }
  NSView* contentView() const { return content_; }
  bool isAttached() const { return attached_; }
  bool isRunningModal() const { return runningModal_; }

private:
  // Shown over a parent as window-modal, or as application-modal with a parent.
  bool overParent() const;
  NSWindow* parentWindow() const { return (NSWindow*)getNativeParent(); }
  void show();
  void hide();
  void showOverParent();
  void runModal();
  void hidePopup();
  bool mouseDown(NSEvent* event);
  bool refusedByParent(NSEvent* event);

  std::unique_ptr<ui::Window> window_;
  NSView* content_;
  bool runningModal_;
  bool attached_;
  plat::String sheetTitle_;
  plat::String savedParentTitle_;
  bool dragging_;
  // Where the pointer and the window's origin were on the screen at the press.
  NSPoint dragPointerStart_;
  NSPoint dragOriginStart_;
  NSCursor* dragCursor_;
  std::unique_ptr<ui::MenuBar> menuBar_;
  std::unique_ptr<os::NotificationRegister> themeRegistration_;
  // The filter's two uses: a popup's clicks elsewhere, the parent's input refused.
  bool filterForPopup_;
  // True while setSize resizes the window, which lays out itself afterwards.
  bool resizing_;
};

}  // namespace mui
#endif

#endif
