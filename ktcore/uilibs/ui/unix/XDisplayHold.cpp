#include "ui/XDisplayHold.h"

#include <X11/Xlib.h>

#include "plat/time.h"

namespace {

// A resetting server refuses for a moment; a display that no server answers
// on fails each try at once.
const int kPauseMs = 10;

plat::Ticks nowTicks() { return plat::monotonicTicks(-1, nullptr); }

}  // namespace

namespace ui {

XDisplayHold::XDisplayHold(int timeoutMs) : display_(XOpenDisplay(nullptr)) {
  const plat::Ticks deadline = nowTicks() + timeoutMs * plat::kTicksPerMs;
  while (!display_ && nowTicks() < deadline) {
    plat::sleepMs(kPauseMs);
    display_ = XOpenDisplay(nullptr);
  }
}

XDisplayHold::~XDisplayHold() {
  if (display_) XCloseDisplay(display_);
}

}  // namespace ui
