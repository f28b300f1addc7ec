/*
 * Folds a monotonic clock reading into one double.
 */
#include "xclient/Clock.h"

#include <time.h>

namespace xclient {

double nowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // 2 s and 500000 ns give 2000.5.
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

}  // namespace xclient
