/*
 * Holds one connection to the X server for the object's lifetime: through setup_ where that
 * understands the display name, otherwise through an Xlib display.
 */
#include "ui/XDisplayHold.h"

#include <X11/Xlib.h>

namespace ui {

XDisplayHold::XDisplayHold(const char* name) {
  if (xclient::XDisplaySetup::understands(name)) {
    held_ = xclient::openWhileRefused([this, name] { return setup_.connect(name); });
    return;
  }
  // Unbounded, as GNUstep's own connection is.
  display_ = xclient::openXDisplayWhileRefused(name);
  held_ = display_ != nullptr;
}

XDisplayHold::~XDisplayHold() {
  if (display_) XCloseDisplay(display_);
}

}  // namespace ui
