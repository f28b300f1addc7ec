/*
 * Serves mach time from CLOCK_MONOTONIC, which is already turned into nanoseconds, so the timebase
 * that converts ticks to nanoseconds is 1/1.
 */
#include "mach/mach_time.h"

#include <ctime>

namespace {
const uint64_t kNanosPerSecond = 1000000000ull;
}

extern "C" uint64_t mach_absolute_time(void) {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * kNanosPerSecond + uint64_t(ts.tv_nsec);
}

extern "C" kern_return_t mach_timebase_info(mach_timebase_info_t info) {
  info->numer = 1;
  info->denom = 1;
  return KERN_SUCCESS;
}
