// The platform-neutral mouse events of the interface and the interface that
// receives them.
#ifndef KTUTIL_MOUSEEVENT_H
#define KTUTIL_MOUSEEVENT_H

namespace ktutil {

// Passed by reference; valid only during the call that hands it over.
struct MouseEvent {
  enum Type {
    Press = 0,    // left button down
    Release = 1,  // left button up: a single click
    DoubleClick = 2,
    ClickTimer = 3,  // no second click followed a single one
    Move = 4,        // move or drag
    Exit = 5,
    ContextMenu = 6,
  };

  MouseEvent(int type_, int x_, int y_, const void* source_)
      : type(type_), x(x_), y(y_), source(source_) {}

  int type;
  // In the view's own coordinates, truncated toward zero.
  int x, y;
  // The object that produced the event.
  const void* source;
};

class MouseCallback {
public:
  // What the answer means is up to the view that sends the event.
  virtual bool mouseEvent(const MouseEvent& event) = 0;
  virtual ~MouseCallback() {}
};

}  // namespace ktutil

#endif
