// The X errors of the keyboard's requests are expected (a window can go at any
// moment) and noted; those of the process's other displays go to the handler
// they had. One trap at a time in the process: Xlib's handler is process-wide.
#ifndef PLATFORM_SRC_XERRORTRAP_H
#define PLATFORM_SRC_XERRORTRAP_H

#include <X11/Xlib.h>

#include <mutex>

namespace platform {

class XErrorTrap {
public:
  explicit XErrorTrap(Display* display);
  // Takes the errors of what was asked so far before the handler goes back.
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Whether a request made since the last call failed.
  bool failed();

private:
  static int handle(Display* display, XErrorEvent* error);
  // Waits for the server to have answered every request sent, unless it has.
  static void settle();

  static std::mutex mutex_;
  static Display* display_;
  static bool failed_;
  static XErrorHandler previous_;
  std::lock_guard<std::mutex> lock_;
};

}  // namespace platform

#endif
