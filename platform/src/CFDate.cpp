/*
 * Computes CoreFoundation time from the wall clock, so system clock changes shift it.
 */
#include <CoreFoundation/CFDate.h>

#include <sys/time.h>

extern "C" CFAbsoluteTime CFAbsoluteTimeGetCurrent(void) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return double(tv.tv_sec) - kCFAbsoluteTimeIntervalSince1970 + double(tv.tv_usec) / 1e6;
}
