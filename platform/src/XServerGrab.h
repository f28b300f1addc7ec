// The X server grabbed for as long as the object lives, so that what another
// client does is seen whole or not at all; the ungrab goes with the next request
// sent.
#ifndef PLATFORM_SRC_XSERVERGRAB_H
#define PLATFORM_SRC_XSERVERGRAB_H

#include <X11/Xlib.h>

namespace platform {

class XServerGrab {
public:
  explicit XServerGrab(Display* display) : display_(display) { XGrabServer(display_); }
  ~XServerGrab() { XUngrabServer(display_); }
  XServerGrab(const XServerGrab&) = delete;
  XServerGrab& operator=(const XServerGrab&) = delete;

private:
  Display* display_;
};

}  // namespace platform

#endif
