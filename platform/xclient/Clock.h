// The monotonic clock in milliseconds, for the deadlines of the product's X and
// POSIX code, which polls descriptors in milliseconds (xclient, the platform's X
// keyboard, the shell's unix/ parts, the clipboard's keeper), and of the tests,
// tools and benchmarks; plat's timers and run loop keep plat's Ticks.
#ifndef XCLIENT_CLOCK_H
#define XCLIENT_CLOCK_H

namespace xclient {

// Fractional milliseconds since an arbitrary start; never jumps.
double nowMs();

}  // namespace xclient

#endif
