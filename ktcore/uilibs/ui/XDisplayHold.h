// A connection of the process's own to the X display that DISPLAY names, made
// before the application object connects and held until it has: an X server
// whose last client leaves resets itself and refuses connections meanwhile. It
// also bounds the wait for a display that takes the connection and never
// answers it, which GNUstep's own connection would wait for without end.
#ifndef UI_XDISPLAYHOLD_H
#define UI_XDISPLAYHOLD_H

struct _XDisplay;

namespace ui {

class XDisplayHold {
public:
  // Tries again while the display refuses, until timeoutMs have passed; waits
  // for the answer to a connection the display took as long (a try made just
  // before the end, a second), then gives up.
  explicit XDisplayHold(int timeoutMs);
  ~XDisplayHold();
  XDisplayHold(const XDisplayHold&) = delete;
  XDisplayHold& operator=(const XDisplayHold&) = delete;

  // False when the display did not open in time.
  bool held() const { return display_ != nullptr; }

private:
  _XDisplay* display_;
};

}  // namespace ui

#endif
