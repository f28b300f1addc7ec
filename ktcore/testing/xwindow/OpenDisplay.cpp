#include "testing/xwindow/OpenDisplay.h"

#include <X11/Xlib.h>

#include "xclient/RefusedDisplay.h"

namespace xwindow {

Display* openDisplay(const char* name) {
  Display* display = nullptr;
  xclient::openWhileRefused([&] {
    display = XOpenDisplay(name);
    return display ? xclient::DisplayTry::Opened : xclient::DisplayTry::Refused;
  });
  return display;
}

}  // namespace xwindow
