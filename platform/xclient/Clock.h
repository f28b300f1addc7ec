// The monotonic clock in milliseconds, for deadlines and timings in the X helpers,
// the tests, tools and benchmarks (the product's own clocks are plat's).
#ifndef XCLIENT_CLOCK_H
#define XCLIENT_CLOCK_H

namespace xclient {

// Fractional milliseconds since an arbitrary start; never jumps.
double nowMs();

}  // namespace xclient

#endif
