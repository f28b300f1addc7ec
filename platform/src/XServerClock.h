// How an X server's clock (its timestamps, in ms) stands to this process's
// (xclient::nowMs), for times that several processes on a display share.
#ifndef PLATFORM_SRC_XSERVERCLOCK_H
#define PLATFORM_SRC_XSERVERCLOCK_H

#include <X11/Xlib.h>

#include <cstdint>

namespace platform {

class XServerClock {
public:
  // Witness: a window of the caller's that selects PropertyChangeMask, on whose
  // property (one of the clock's own) the clock writes nothing but the change's time.
  // Samples the server's clock a few times, for a few seconds at most; the quickest
  // round trip counts.
  XServerClock(Display* display, Window witness, Atom property);

  // Whether the server told its time.
  bool sampled() const { return sampled_; }

  // The server's time at ms (nowMs), and the nowMs of a server time.
  uint32_t serverTime(double ms) const;
  double localTime(uint32_t server) const;
  // How far either may be off.
  double slack() const { return slack_; }

private:
  // From a property change's time, halfway through the round trip that brought
  // it; half the round trip is the uncertainty. False when none came by deadline.
  bool sample(double deadline);

  Display* display_;
  Window witness_;
  Atom property_;
  double offset_ = 0;  // the server's time less nowMs
  double slack_ = 0;
  bool sampled_ = false;
};

}  // namespace platform

#endif
