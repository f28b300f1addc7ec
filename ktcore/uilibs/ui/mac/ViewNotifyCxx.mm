#include "ui/ViewNotify.h"

#import <AppKit/AppKit.h>

namespace ui {

ViewNotifyCxx::ViewNotifyCxx(ViewNotify* target, NSView* view)
    : target_(target),
      register_(new os::NotificationRegister(this, [NSNotificationCenter defaultCenter], nil)) {
  if (view) observe(view);
}

ViewNotifyCxx::~ViewNotifyCxx() {}

void ViewNotifyCxx::observe(NSView* view) {
  register_->add(NSViewFrameDidChangeNotification, view);
}

void ViewNotifyCxx::notify(os::NotificationRegister*, NSNotification* notification) {
  target_->viewFrameChanged((NSView*)[notification object]);
}

}  // namespace ui
