#include "ui/ActionCxx.h"

#import <AppKit/AppKit.h>

#include "plat/Exception.h"
#include "plat/LogSrc.h"

namespace {

plat::LogSrc actionLog("ActionCxx");

template <class Body>
void catching(Body body) {
  try {
    body();
  } catch (plat::Exception& e) {
    actionLog.error("Unhandled exception: %s", e.str());
  }
}

}  // namespace

// The target: action: and doubleClick: reach the callback while it is set.
@interface ActionOC : NSObject {
@public
  ui::ActionCallback* cxx;
}
- (void)action:(id)sender;
- (void)doubleClick:(id)sender;
@end

@implementation ActionOC
- (void)action:(id)sender {
  ui::ActionCallback* callback = cxx;
  if (callback) catching([&] { callback->action(sender); });
}

- (void)doubleClick:(id)sender {
  ui::ActionCallback* callback = cxx;
  if (callback) catching([&] { callback->doubleAction(sender); });
}
@end

namespace ui {

ActionCxx::ActionCxx(ActionCallback* callback, NSControl* control)
    : target_([[ActionOC alloc] init]) {
  target_->cxx = callback;
  if (control) attach(control);
}

ActionCxx::~ActionCxx() {
  target_->cxx = nullptr;
  for (size_t i = 0; i < controls_.size(); ++i) {
    NSControl* control = controls_[i];
    if ([control target] == target_) {
      [control setTarget:nil];
      // A double action left behind would travel the responder chain.
      if ([control respondsToSelector:@selector(setDoubleAction:)] &&
          sel_isEqual([(id)control doubleAction], @selector(doubleClick:)))
        [(id)control setDoubleAction:NULL];
    }
    [control release];
  }
  [target_ release];
}

void ActionCxx::attach(NSControl* control) {
  controls_.reserve(controls_.size() + 1);
  [control retain];
  controls_.push_back(control);
  [control setTarget:target_];
  [control setAction:@selector(action:)];
}

}  // namespace ui
