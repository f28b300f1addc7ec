#include "testing/xwindow/OpenDisplay.h"

#include <X11/Xlib.h>
#include <time.h>

#include "xclient/Clock.h"

namespace {

// As long as the program itself tries (its display hold).
const double kRefusedForMs = 3000;
// A refusal comes at once: pause between tries.
const long kPauseNs = 10 * 1000 * 1000;

}  // namespace

namespace xwindow {

Display* openDisplay(const char* name) {
  const double deadline = xclient::nowMs() + kRefusedForMs;
  for (;;) {
    if (Display* display = XOpenDisplay(name)) return display;
    if (xclient::nowMs() >= deadline) return nullptr;
    timespec pause = {0, kPauseNs};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace xwindow
