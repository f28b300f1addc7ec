// The optional application delegate that the shell's application object asks.
#ifndef UI_APPDELEGATE_H
#define UI_APPDELEGATE_H

#ifdef __OBJC__
@class NSString;

namespace ui {

class AppDelegate {
public:
  virtual ~AppDelegate() {}
  virtual void didFinishLaunching() = 0;
  virtual void didBecomeActive() = 0;
  virtual bool shouldTerminate() = 0;
  virtual bool terminateAfterLastWindowClosed() = 0;
  virtual bool openFile(NSString* path) = 0;
  // sender: the address of the asking process as UTF-8, or null.
  virtual bool shouldHandleReopen(bool hasVisibleWindows, const char* sender) = 0;
  virtual void openUrl(NSString* url) = 0;
};

}  // namespace ui
#endif

#endif
