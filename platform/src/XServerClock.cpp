#include "XServerClock.h"

#include <X11/Xatom.h>

#include "xclient/Clock.h"
#include "xclient/XWait.h"

namespace platform {

using xclient::nowMs;

namespace {

// Round trips that tell how the clocks stand; the quickest counts.
const int kClockSamples = 3;
// Rounds a time in ms to the server's whole ms (a cast truncates).
const double kHalf = 0.5;
// How long the server may take to tell a change's time, all samples together: one
// that takes longer is no display to type to, and its clock stays unknown.
const int kSamplingMs = 5000;

}  // namespace

XServerClock::XServerClock(Display* display, Window witness, Atom property)
    : display_(display), witness_(witness), property_(property) {
  const double deadline = nowMs() + kSamplingMs;
  for (int i = 0; i < kClockSamples && sample(deadline); i++) sampled_ = true;
}

bool XServerClock::sample(double deadline) {
  const double before = nowMs();
  XChangeProperty(display_, witness_, property_, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
  XEvent e;
  if (!xclient::waitForWindowEvent(display_, witness_, PropertyNotify, deadline, &e)) return false;
  const double after = nowMs();
  const double slack = (after - before) / 2 + 1;
  if (slack_ && slack >= slack_) return true;
  slack_ = slack;
  offset_ = double(e.xproperty.time) - (before + after) / 2;
  return true;
}

uint32_t XServerClock::serverTime(double ms) const {
  return uint32_t(int64_t(ms + offset_ + kHalf));
}

double XServerClock::localTime(uint32_t server) const {
  const double now = nowMs();
  return now + int32_t(server - serverTime(now));
}

}  // namespace platform
