/*
 * Bounds a wait on one descriptor by an absolute deadline, working out the time left afresh for
 * each poll.
 */
#include "xclient/WaitReady.h"

#include <poll.h>

#include <cerrno>
#include <climits>
#include <cmath>

#include "xclient/Clock.h"

namespace xclient {

int msLeft(double deadline) {
  const double left = deadline - nowMs();
  if (left <= 0) return 0;
  // Rounded up, 0.3 ms left polls for 1 ms instead of spinning with a timeout of 0.
  return left >= INT_MAX ? INT_MAX : int(std::ceil(left));
}

bool waitReady(int fd, short events, double deadline) {
  for (;;) {
    pollfd p = {fd, events, 0};
    const int n = poll(&p, 1, msLeft(deadline));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return true;
    if (n == 0 && msLeft(deadline) == 0) return false;
  }
}

}  // namespace xclient
