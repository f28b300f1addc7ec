// The X server grabbed for as long as the object lives, so that what another
// client does is seen whole or not at all; the ungrab goes with the next request
// sent. For the keyboard and the clipboard's keeper alike.
#ifndef XCLIENT_XSERVERGRAB_H
#define XCLIENT_XSERVERGRAB_H

#include <X11/Xlib.h>

namespace xclient {

class XServerGrab {
public:
  explicit XServerGrab(Display* display) : display_(display) { XGrabServer(display_); }
  ~XServerGrab() { XUngrabServer(display_); }
  XServerGrab(const XServerGrab&) = delete;
  XServerGrab& operator=(const XServerGrab&) = delete;

private:
  Display* display_;
};

}  // namespace xclient

#endif
