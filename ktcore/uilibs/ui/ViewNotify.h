// Frame changes of observed views reported to a C++ interface.
#ifndef UI_VIEWNOTIFY_H
#define UI_VIEWNOTIFY_H

#include <memory>

#include "os/NotificationRegister.h"

#ifdef __OBJC__
@class NSView;

namespace ui {

class ViewNotify {
public:
  virtual ~ViewNotify() {}
  virtual void viewFrameChanged(NSView* view) = 0;
};

// Observes NSViewFrameDidChangeNotification of its views for as long as it lives.
class ViewNotifyCxx : public os::NotificationCallback {
public:
  ViewNotifyCxx(ViewNotify* target, NSView* view);
  ~ViewNotifyCxx() override;
  ViewNotifyCxx(const ViewNotifyCxx&) = delete;
  ViewNotifyCxx& operator=(const ViewNotifyCxx&) = delete;

  void observe(NSView* view);
  void notify(os::NotificationRegister* registration, NSNotification* notification) override;

private:
  ViewNotify* target_;
  std::unique_ptr<os::NotificationRegister> register_;
};

}  // namespace ui
#endif

#endif
