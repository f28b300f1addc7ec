// A test fixture whose timers run on a monotonic clock moved by hand.
#ifndef UI_TESTS_FAKECLOCKTEST_H
#define UI_TESTS_FAKECLOCKTEST_H

#include <gtest/gtest.h>

#include "plat/TimerManager.h"
#include "plat/time.h"

class FakeClockTest : public ::testing::Test {
protected:
  static const plat::Ticks kMs = plat::TimerManager::kTicksPerMs;

  void SetUp() override {
    now() = 1000 * kMs;
    plat::setMonotonicClock(clock);
    mgr_ = new plat::TimerManager(true);
  }
  void TearDown() override {
    delete mgr_;
    plat::setMonotonicClock(nullptr);
  }
  // Moves the clock on by ms without firing anything.
  void tick(int ms) { now() += ms * kMs; }
  // Moves the clock on and fires what is due.
  void advance(int ms) {
    tick(ms);
    mgr_->processTimers();
  }

  plat::TimerManager* mgr_;

private:
  static plat::Ticks& now() {
    static plat::Ticks value = 0;
    return value;
  }
  static plat::Ticks clock(plat::Ticks, bool* jumped) {
    if (jumped) *jumped = false;
    return now();
  }
};

#endif
