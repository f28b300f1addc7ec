// Platform-neutral mouse input: the event record and the interface of its receiver.
#ifndef KTUTIL_MOUSECALLBACK_H
#define KTUTIL_MOUSECALLBACK_H

namespace ktutil {

struct MouseEvent {
  enum Type { Press = 0, Release = 1, DoubleClick = 2, ClickTimer = 3, Move = 4, Exit = 5,
              ContextMenu = 6 };
  int type;
  int x, y;  // in the view's own coordinates, truncated toward zero
  const void* source;  // the object that produced the event
};

class MouseCallback {
public:
  // The answer's meaning is fixed by the view's forwarding rule.
  virtual bool mouseEvent(const MouseEvent& event) = 0;
  virtual ~MouseCallback() {}
};

}  // namespace ktutil

#endif
