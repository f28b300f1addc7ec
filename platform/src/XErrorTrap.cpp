#include "XErrorTrap.h"

namespace platform {

std::mutex XErrorTrap::mutex_;
Display* XErrorTrap::display_ = nullptr;
bool XErrorTrap::failed_ = false;
XErrorHandler XErrorTrap::previous_ = nullptr;

XErrorTrap::XErrorTrap(Display* display) : lock_(mutex_) {
  display_ = display;
  failed_ = false;
  previous_ = XSetErrorHandler(&XErrorTrap::handle);
}

XErrorTrap::~XErrorTrap() {
  settle();
  XSetErrorHandler(previous_);
  display_ = nullptr;
}

bool XErrorTrap::failed() {
  settle();
  bool failed = failed_;
  failed_ = false;
  return failed;
}

void XErrorTrap::settle() {
  // A round trip only when a request may still fail: the caller has often just
  // synchronised.
  if (NextRequest(display_) - 1 != LastKnownRequestProcessed(display_)) XSync(display_, False);
}

int XErrorTrap::handle(Display* display, XErrorEvent* error) {
  if (display == display_) {
    failed_ = true;
    return 0;
  }
  return previous_ ? previous_(display, error) : 0;
}

}  // namespace platform
