// The wall clock, the monotonic clock, local time and waiting with select.
#include <cerrno>
#include <mach/mach_time.h>
#include <sys/select.h>
#include <sys/time.h>
#include <time.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "plat/Assert.h"
#include "plat/Exception.h"
#include "plat/time.h"

namespace plat {

namespace {

const int kUnlimitedMs = INT_MAX;
const int kNanosPer100 = 100;
const long long kNanosPerMs = 1000000;
const long long kNanosPerSecond = 1000000000;
const long long kUnixEpochSeconds = 11644473600LL;

std::atomic<MonotonicClockFn> replacementClock(nullptr);

struct MonotonicBase {
  uint64_t origin;
  uint64_t numer;
  uint64_t denom;
};

MonotonicBase monoBase;
std::once_flag monoOnce;

void initMonotonic(uint64_t firstReading) {
  monoBase.origin = firstReading;
  mach_timebase_info_data_t info;
  kern_return_t rc = mach_timebase_info(&info);
  PLAT_ASSERT(rc == KERN_SUCCESS);
  // Scaled once here, so each reading needs one multiplication and one division: a 125/3 timebase
  // becomes 125/300, and 240 clock units give 240 * 125 / 300 = 100 ticks, or 10 microseconds.
  monoBase.numer = info.numer;
  monoBase.denom = info.denom;
  // Into 100 ns units.
  if (monoBase.numer % kNanosPer100 == 0)
    monoBase.numer /= kNanosPer100;
  else
    monoBase.denom *= kNanosPer100;
}

std::once_flag tzOnce;

// Rounds towards minus infinity, where plain division would round towards zero: -1 tick gives
// second -1, not 0.
long long floorDivSeconds(Ticks t) {
  long long q = t / kTicksPerSecond;
  return (t % kTicksPerSecond < 0) ? q - 1 : q;
}

void clearSets(fd_set* a, fd_set* b, fd_set* c) {
  if (a) FD_ZERO(a);
  if (b) FD_ZERO(b);
  if (c) FD_ZERO(c);
}

}  // namespace

Ticks now() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return timevalToTicks(tv.tv_sec, int(tv.tv_usec));
}

void setMonotonicClock(MonotonicClockFn fn) { replacementClock.store(fn); }

Ticks monotonicTicks(Ticks expectedMax, bool* jumped) {
  if (MonotonicClockFn fn = replacementClock.load()) return fn(expectedMax, jumped);
  if (jumped) *jumped = false;
  uint64_t reading = mach_absolute_time();
  std::call_once(monoOnce, initMonotonic, reading);
  // A thread that read the clock just before the one that set the origin.
  uint64_t elapsed = reading > monoBase.origin ? reading - monoBase.origin : 0;
  // The product is taken in 128 bits because it can exceed 64 before the division; a result too
  // large for Ticks is reported as -1.
  unsigned __int128 q = (unsigned __int128)elapsed * monoBase.numer / monoBase.denom;
  if (q > (unsigned __int128)INT64_MAX) return -1;
  return Ticks(q);
}

void toLocalTm(struct tm& out, Ticks t) {
  std::call_once(tzOnce, tzset);
  time_t secs = time_t(floorDivSeconds(t) - kUnixEpochSeconds);
  if (!localtime_r(&secs, &out)) toUtcTm(out, t);
}

// A negative or null timeout waits without limit. With updateTimeout, a timeout or an interrupted
// wait stores the time left; when descriptors are ready, *timeoutMs stays unchanged.
int selectMs(int nfds, fd_set* readFds, fd_set* writeFds, fd_set* exceptFds, int* timeoutMs,
             bool updateTimeout) {
  int ms = timeoutMs ? *timeoutMs : -1;
  struct timeval tv;
  struct timeval* tvp = nullptr;
  if (ms >= 0) {
    // One millisecond is added to ordinary waits: 1500 becomes 1501, that is 1 s and 501000 us.
    // Zero stays a pure poll, and INT_MAX is passed unchanged.
    long long wait = (ms == 0 || ms == kUnlimitedMs) ? ms : (long long)ms + 1;
    tv.tv_sec = time_t(wait / 1000);
    tv.tv_usec = suseconds_t(wait % 1000 * 1000);
    tvp = &tv;
  }
  Ticks deadline = 0;
  // The extra kTicksPerMs - 1 makes the later division round up, so a part of a millisecond still
  // left counts as 1 and not 0.
  if (updateTimeout)
    deadline =
        monotonicTicks(-1, nullptr) + Ticks(ms > 0 ? ms : 0) * kTicksPerMs + (kTicksPerMs - 1);
  int rc = select(nfds, readFds, writeFds, exceptFds, tvp);
  if (rc < 0) {
    int err = errno;
    if (err != EINTR) throw SystemException("select", err);
    // After an error the contents of the sets are unspecified, so they are emptied lest old bits
    // be taken for ready descriptors.
    clearSets(readFds, writeFds, exceptFds);
    rc = -1;
  }
  if (rc <= 0 && updateTimeout && ms >= 0 && timeoutMs) {
    Ticks left = (deadline - monotonicTicks(-1, nullptr)) / kTicksPerMs;
    *timeoutMs = left < 0 ? 0 : (left > kUnlimitedMs ? kUnlimitedMs : int(left));
  }
  return rc;
}

// On the real clock even while a test replaces the monotonic one: a sleep is
// real time (the real-input helpers sleep between events under a fake clock).
void sleepMs(int ms) {
  if (ms <= 0) return;
  timespec end;
  clock_gettime(CLOCK_MONOTONIC, &end);
  // Carry example: 1500 ms from tv_nsec 999000000 gives ns 1499000000, so tv_sec grows by 1 + 1
  // and tv_nsec becomes 499000000.
  long long ns = end.tv_nsec + (long long)(ms % 1000) * kNanosPerMs;
  end.tv_sec += ms / 1000 + time_t(ns / kNanosPerSecond);
  end.tv_nsec = long(ns % kNanosPerSecond);
  // The end time is absolute, so a sleep resumed after a signal does not grow longer.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {
  }
}

}  // namespace plat
