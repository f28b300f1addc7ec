/*
 * Tests the clock, select and sleep functions against real clocks, pipes and signals. A
 * replacement clock is process-wide, so each test that installs one sets null again, which brings
 * the built-in clock back. Elapsed time is checked only from below, since a busy machine may
 * stretch a wait. The select tests also follow the timeout variable, which the call updates with
 * the time that remains.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <csignal>
#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "plat/Exception.h"
#include "plat/time.h"

namespace {

using plat::Ticks;

TEST(Clock, MonotonicNeverDecreasesAndNeverJumps) {
  bool jumped = true;
  Ticks a = plat::monotonicTicks(-1, &jumped);
  EXPECT_FALSE(jumped);
  EXPECT_GE(a, 0);
  Ticks last = a;
  for (int i = 0; i < 1000; ++i) {
    Ticks t = plat::monotonicTicks(-1, nullptr);
    ASSERT_GE(t, last);
    last = t;
  }
}

TEST(ClockDeathTest, FirstReadingOfAProcessIsZero) {
  // A fresh process: the forked child of the default style inherits the origin.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool zero = plat::monotonicTicks(-1, nullptr) == 0;
        _exit(zero ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The flag holds for the whole test program, so later death tests would run in the slower style
  // too.
  GTEST_FLAG_SET(death_test_style, "fast");
}

// With 41 passed in it returns 42 and sets jumped, so the test can tell that this clock answered
// and that expectedMax reached it.
Ticks fixedClock(Ticks expectedMax, bool* jumped) {
  if (jumped) *jumped = true;
  return expectedMax + 1;
}

TEST(Clock, ReplacementClockIsUsed) {
  plat::setMonotonicClock(fixedClock);
  bool jumped = false;
  EXPECT_EQ(42, plat::monotonicTicks(41, &jumped));
  EXPECT_TRUE(jumped);
  plat::setMonotonicClock(nullptr);
  EXPECT_GE(plat::monotonicTicks(-1, &jumped), 0);
  EXPECT_FALSE(jumped);
}

// Bracketed by readings of the fine wall clock: time() reads a coarse clock
// that may already show the next second while the fine one does not.
TEST(Clock, NowIsTheWallClock) {
  struct timeval before, after;
  gettimeofday(&before, nullptr);
  Ticks n = plat::now();
  gettimeofday(&after, nullptr);
  EXPECT_GE(n, plat::secondsToTicks(before.tv_sec) + before.tv_usec * plat::kTicksPerMicrosecond);
  EXPECT_LE(n, plat::secondsToTicks(after.tv_sec) + after.tv_usec * plat::kTicksPerMicrosecond);
  EXPECT_LT(n, plat::secondsToTicks(time(nullptr)) + 5 * plat::kTicksPerSecond);
}

TEST(Clock, LocalTmInUtcZone) {
  const char* tz = getenv("TZ");
  // Copied before setenv, which may invalidate the text that getenv returned; afterwards tz is
  // only tested for null.
  std::string saved = tz ? tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  struct tm local;
  plat::toLocalTm(local, plat::kUnixEpochTicks + 3600 * plat::kTicksPerSecond);
  // tm_year counts from 1900, so 70 means 1970, and 3600 seconds after the epoch it is 01:00 in
  // UTC.
  EXPECT_EQ(70, local.tm_year);
  EXPECT_EQ(1, local.tm_hour);
  if (tz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(Select, ZeroTimeoutPolls) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fds[0], &set);
  int timeout = 0;
  EXPECT_EQ(0, plat::selectMs(fds[0] + 1, &set, nullptr, nullptr, &timeout, true));
  EXPECT_EQ(0, timeout);
  ASSERT_EQ(1, write(fds[1], "x", 1));
  // A select that times out leaves its sets empty, so the descriptor has to be added again.
  FD_SET(fds[0], &set);
  timeout = 5000;
  EXPECT_EQ(1, plat::selectMs(fds[0] + 1, &set, nullptr, nullptr, &timeout, true));
  EXPECT_EQ(5000, timeout);  // left alone when a descriptor is ready
  close(fds[0]);
  close(fds[1]);
}

TEST(Select, TimeoutWaitsAndUpdatesTheRemainingTime) {
  int timeout = 100;
  Ticks start = plat::monotonicTicks(-1, nullptr);
  // With no descriptors to watch, the call can only end by its timeout.
  EXPECT_EQ(0, plat::selectMs(0, nullptr, nullptr, nullptr, &timeout, true));
  EXPECT_GE(plat::monotonicTicks(-1, nullptr) - start, 100 * plat::kTicksPerMs);
  EXPECT_EQ(0, timeout);
}

// An empty handler is needed, because a signal set to be ignored would not interrupt the wait.
void ignoreSignal(int) {}

TEST(Select, InterruptionClearsTheSetsAndKeepsTheRemainingTime) {
  struct sigaction sa, old;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = ignoreSignal;
  ASSERT_EQ(0, sigaction(SIGUSR1, &sa, &old));
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fds[0], &set);
  // Signals until the wait has ended, so that one surely lands inside it.
  std::atomic<bool> waiting(true);
  // Signals are aimed at this thread; one sent to the process could be delivered to the
  // interrupter and leave the wait undisturbed.
  pthread_t self = pthread_self();
  std::thread interrupter([&] {
    while (waiting) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (waiting) pthread_kill(self, SIGUSR1);
    }
  });
  int timeout = 5000;
  int rc = plat::selectMs(fds[0] + 1, &set, nullptr, nullptr, &timeout, true);
  waiting = false;
  // Joined before the old SIGUSR1 action returns below, since a late signal under the default
  // action would end the process.
  interrupter.join();
  EXPECT_EQ(-1, rc);
  // Nothing was written to the pipe, so a bit left set would look like readable data.
  EXPECT_FALSE(FD_ISSET(fds[0], &set));
  EXPECT_GT(timeout, 0);
  EXPECT_LE(timeout, 5000);
  close(fds[0]);
  close(fds[1]);
  sigaction(SIGUSR1, &old, nullptr);
}

TEST(Select, BadDescriptorThrows) {
  fd_set set;
  FD_ZERO(&set);
  int fds[2];
  // The pipe serves only to obtain a descriptor number that fits an fd_set and is no longer open
  // once both ends are closed.
  ASSERT_EQ(0, pipe(fds));
  close(fds[0]);
  close(fds[1]);
  FD_SET(fds[0], &set);
  int timeout = 0;
  try {
    plat::selectMs(fds[0] + 1, &set, nullptr, nullptr, &timeout, false);
    FAIL();
  } catch (const plat::SystemException& e) {
    EXPECT_EQ(EBADF, e.err);
    // Only the prefix is compared, as the system's error text after it may vary.
    EXPECT_EQ(0, strncmp("select: ", e.msg, 8));
  }
}

TEST(Sleep, WaitsAtLeastTheGivenTime) {
  Ticks start = plat::monotonicTicks(-1, nullptr);
  plat::sleepMs(30);
  EXPECT_GE(plat::monotonicTicks(-1, nullptr) - start, 30 * plat::kTicksPerMs);
  // Zero and negative times only have to return.
  plat::sleepMs(0);
  plat::sleepMs(-5);
}

// A monotonic clock replaced by one that stands still does not stop a sleep.
TEST(Sleep, EndsOnTheRealClockWhileTheMonotonicClockIsReplaced) {
  // This clock stands at 0, so a sleep that measured itself by monotonicTicks would never end.
  // Returning at all is what passes the test.
  plat::setMonotonicClock([](Ticks, bool* jumped) -> Ticks {
    if (jumped) *jumped = false;
    return 0;
  });
  plat::sleepMs(5);
  plat::setMonotonicClock(nullptr);
}

}  // namespace
