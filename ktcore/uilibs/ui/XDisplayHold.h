// A connection of the process's own to an X display, made before the
// application object connects and held until it has: an X server whose last
// client leaves resets itself and refuses connections meanwhile. It also gives
// up a display that takes the connection and stops answering it, which
// GNUstep's own connection would wait for without end; a slow one is waited for.
#ifndef UI_XDISPLAYHOLD_H
#define UI_XDISPLAYHOLD_H

#include "xclient/XDisplaySetup.h"

struct _XDisplay;

namespace ui {

class XDisplayHold {
public:
  // Tries name (as in DISPLAY) again while it refuses, for
  // xclient::kRefusedForMs; gives it up once it sends nothing for
  // xclient::kSilentForMs. A name that only Xlib reads is left to Xlib.
  explicit XDisplayHold(const char* name);
  ~XDisplayHold();
  XDisplayHold(const XDisplayHold&) = delete;
  XDisplayHold& operator=(const XDisplayHold&) = delete;

  // False when the display did not open.
  bool held() const { return held_; }

private:
  xclient::XDisplaySetup setup_;
  _XDisplay* display_ = nullptr;
  bool held_ = false;
};

}  // namespace ui

#endif
