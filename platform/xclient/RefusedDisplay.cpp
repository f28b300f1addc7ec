/*
 * Repeats a try to open a display for as long as it is refused, sleeping 10 ms between tries.
 */
#include "xclient/RefusedDisplay.h"

#include <X11/Xlib.h>
#include <time.h>

#include "xclient/Clock.h"

namespace {

// A refusal comes at once: the pause between tries.
const long kPauseNs = 10 * 1000 * 1000;

}  // namespace

namespace xclient {

bool openWhileRefused(const std::function<DisplayTry()>& attempt) {
  const double deadline = nowMs() + kRefusedForMs;
  for (;;) {
    const DisplayTry result = attempt();
    if (result != DisplayTry::Refused) return result == DisplayTry::Opened;
    // Looked at only after a refusal, so there is at least one try, and a try that opens late
    // still counts.
    if (nowMs() >= deadline) return false;
    timespec pause = {0, kPauseNs};
    nanosleep(&pause, nullptr);
  }
}

Display* openXDisplayWhileRefused(const char* name) {
  Display* display = nullptr;
  openWhileRefused([&] {
    display = XOpenDisplay(name);
    return display ? DisplayTry::Opened : DisplayTry::Refused;
  });
  return display;
}

}  // namespace xclient
