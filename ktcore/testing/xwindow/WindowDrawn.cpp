#include "testing/xwindow/WindowDrawn.h"

#include <X11/Xlib.h>

#include <vector>

#include "testing/xwindow/OpenDisplay.h"
#include "platform/XPing.h"

namespace xwindow {

namespace {
// A window with fewer colours than this (to 5 bits a channel) shows nothing yet.
const int kDrawnColours = 8;
// Answers waited for in all: each comes after a turn of the program's loop.
const int kMaxRounds = 200;

bool showsSomething(const Pixels& p) {
  std::vector<bool> seen(1 << 15);
  int colours = 0;
  for (size_t i = 0; i + 3 < p.rgba.size() && colours <= kDrawnColours; i += 4) {
    int key = (p.rgba[i] >> 3) << 10 | (p.rgba[i + 1] >> 3) << 5 | p.rgba[i + 2] >> 3;
    if (!seen[key]) colours++;
    seen[key] = true;
  }
  return colours > kDrawnColours;
}
}  // namespace

Drawn waitUntilDrawn(XWindowWatch& watch, const MappedWindow& window, int answerMs) {
  Drawn drawn;
  Display* display = openDisplay();
  if (!display || !watch.ok()) {
    drawn.failure = "no X display";
    if (display) XCloseDisplay(display);
    return drawn;
  }
  platform::XPing ping(display);
  Pixels last;
  for (int round = 0;; round++) {
    ping.send(window.id);
    if (!ping.answered(answerMs)) {
      drawn.failure = "the window's program did not answer";
      break;
    }
    drawn.pixels = watch.pixels(window);
    if (showsSomething(drawn.pixels) && drawn.pixels.rgba == last.rgba) break;
    if (round == kMaxRounds) {
      drawn.failure = "the window never settled";
      break;
    }
    last = drawn.pixels;
  }
  XCloseDisplay(display);
  return drawn;
}

}  // namespace xwindow
