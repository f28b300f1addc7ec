// Target-action of Cocoa controls delivered to a C++ callback.
#ifndef UI_ACTIONCXX_H
#define UI_ACTIONCXX_H

#include <vector>

#ifdef __OBJC__
@class ActionOC;
@class NSControl;

namespace ui {

class ActionCallback {
public:
  virtual ~ActionCallback() {}
  virtual void action(id sender) = 0;
  // Sent by controls whose double action is doubleClick: on the same target.
  virtual void doubleAction(id /*sender*/) {}
};

// Owns the one target object of a callback's controls. A plat::Exception that
// escapes the callback is logged as "Unhandled exception: %s" on "ActionCxx"
// and never unwinds into AppKit.
class ActionCxx {
public:
  ActionCxx(ActionCallback* callback, NSControl* control);
  // Takes the target out of every attached control that still uses it and
  // clears its back pointer, so a late click reaches nothing freed.
  ~ActionCxx();
  ActionCxx(const ActionCxx&) = delete;
  ActionCxx& operator=(const ActionCxx&) = delete;

  // Makes the target and action: the target and action of one more control.
  void attach(NSControl* control);

  ActionOC* target() const { return target_; }

private:
  ActionOC* target_;
  // Retained, so that they can be detached whatever order their owner frees
  // things in.
  std::vector<NSControl*> controls_;
};

}  // namespace ui

#endif

#endif
