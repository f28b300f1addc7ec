#include "ui/XDisplayHold.h"

#include <X11/Xlib.h>

namespace ui {

XDisplayHold::XDisplayHold(const char* name) {
  using xclient::DisplayTry;
  if (xclient::XDisplaySetup::understands(name)) {
    held_ = xclient::openWhileRefused([this, name] { return setup_.connect(name); });
    return;
  }
  // Unbounded, as GNUstep's own connection is.
  held_ = xclient::openWhileRefused([this, name] {
    display_ = XOpenDisplay(name);
    return display_ ? DisplayTry::Opened : DisplayTry::Refused;
  });
}

XDisplayHold::~XDisplayHold() {
  if (display_) XCloseDisplay(display_);
}

}  // namespace ui
