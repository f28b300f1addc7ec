/*
 * Drives the timer manager with a clock that moves only when a test changes it, so due times can
 * be checked exactly and nothing sleeps. A typical test starts timers, advances the clock and
 * calls processTimers; the callbacks then leave their names in a log and the manager reports its
 * next timeout to a recorder. The clock must be installed before the manager is used and restored
 * after it is gone. The last part checks the circular vector on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plat/CircularVector.h"
#include "plat/DeferredDeleter.h"
#include "plat/TimerManager.h"
#include "plat/time.h"

namespace {

using plat::Ticks;
using plat::Timer;
using plat::TimerManager;

const Ticks kMs = 10000;

// The monotonic clock of these tests, moved by hand.
Ticks fakeNow = 0;
// Set by a test to report one clock jump; the next reading clears it.
bool fakeJump = false;

// Ignores its argument and returns the hand-set time. The flag is cleared even when the caller
// passes no pointer for it.
Ticks fakeClock(Ticks, bool* jumped) {
  if (jumped) *jumped = fakeJump;
  fakeJump = false;
  return fakeNow;
}

struct Notify : TimerManager::Callback {
  std::vector<int> timeouts;
  void setTimeout(int ms) override { timeouts.push_back(ms); }
};

// A timer whose callback records its name and runs an optional action.
struct Probe : Timer::Callback {
  Probe(std::vector<std::string>* log, const char* name, bool repeat = false)
      : timer(this), log(log), name(name), repeat(repeat) {}
  // The action runs before the result is returned, so it can stop or restart timers, or throw,
  // while the pass is still under way. Returning true asks for another period.
  bool timerFired(Timer*) override {
    log->push_back(name);
    if (action) action();
    return repeat;
  }
  Timer timer;
  std::vector<std::string>* log;
  std::string name;
  bool repeat;
  std::function<void()> action;
};

class TimerManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    fakeNow = 1000 * kMs;
    fakeJump = false;
    plat::setMonotonicClock(fakeClock);
    // The argument permits nesting. A second manager on a thread without it fails a check, as the
    // death test near the end shows.
    mgr = new TimerManager(true);
    mgr->notify = &notify;
  }
  void TearDown() override {
    // Detached first, so that deleting the manager adds no timeouts to the recorder.
    mgr->notify = nullptr;
    delete mgr;
    plat::setMonotonicClock(nullptr);
  }
  TimerManager* mgr;
  Notify notify;
  std::vector<std::string> log;
};

// The timer with 5 ms comes first although it was started second. The two with 10 ms share a due
// time and keep the order in which they were started.
TEST_F(TimerManagerTest, EqualDelaysFireInStartOrder) {
  Probe a(&log, "a"), b(&log, "b"), c(&log, "c");
  b.timer.start(10);
  a.timer.start(5);
  c.timer.start(10);
  fakeNow += 10 * kMs;
  EXPECT_EQ(0, mgr->processTimers());
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), log);
  EXPECT_FALSE(b.timer.isRunning());
}

TEST_F(TimerManagerTest, DelayRoundsUpAndEmptyManagerSaysMinusOne) {
  EXPECT_EQ(-1, mgr->processTimers());
  EXPECT_TRUE(notify.timeouts.empty());
  Probe a(&log, "a");
  a.timer.start(2);
  fakeNow += 8 * kMs / 10;  // 1.2 ms left
  // Rounded up, because waking after 1 ms would find the timer still 0.2 ms short of due.
  EXPECT_EQ(2, mgr->processTimers());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(2, mgr->msUntilNext());
  fakeNow += 3 * kMs;
  EXPECT_EQ(0, mgr->msUntilNext());  // overdue counts as 0
  // The remaining time, unlike msUntilNext, goes negative: 1.2 ms minus 3 ms is -1.8 ms.
  EXPECT_EQ(-18 * kMs / 10, a.timer.remaining());
}

TEST_F(TimerManagerTest, ZeroDelayStartedInCallbackWaitsForNextPass) {
  Probe a(&log, "a"), b(&log, "b");
  // The new timer is due at once, yet the running pass must leave it alone. Otherwise a callback
  // that keeps starting zero delays would never let the pass end.
  a.action = [&] { b.timer.start(0); };
  a.timer.start(0);
  EXPECT_EQ(0, mgr->processTimers());
  EXPECT_EQ(std::vector<std::string>{"a"}, log);
  EXPECT_EQ(0, notify.timeouts.back());
  EXPECT_EQ(0, mgr->processTimers());
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), log);
  EXPECT_EQ(-1, notify.timeouts.back());
}

// At 250 ms late the pass runs at 350, and the missed periods are skipped: one firing, then 350 +
// 100 = 450. At 30 ms late the next due time is 200 and not 230, so small delays do not add up to
// drift.
TEST_F(TimerManagerTest, PeriodicCatchUp) {
  struct Case {
    int lateMs;
    Ticks nextDueAfterStart;  // relative to the start time
  } cases[] = {
      {250, 450 * kMs},  // far behind: once, then a period after the pass
      {30, 200 * kMs},   // a little late: the old due time plus the period
  };
  for (const Case& c : cases) {
    log.clear();
    Ticks start = fakeNow;
    Probe p(&log, "p", true);
    p.timer.start(100);
    fakeNow = start + (100 + c.lateMs) * kMs;
    mgr->processTimers();
    EXPECT_EQ(1u, log.size()) << c.lateMs;
    EXPECT_TRUE(p.timer.isRunning());
    EXPECT_EQ(start + c.nextDueAfterStart, p.timer.getDue()) << c.lateMs;
    p.timer.stop();
  }
}

TEST_F(TimerManagerTest, StoppingAnotherDueTimerFromCallbackKeepsItFromFiring) {
  Probe a(&log, "a"), b(&log, "b"), c(&log, "c");
  // Both timers are already due in the same pass, so stop must also remove one that the pass is
  // about to fire.
  a.action = [&] { b.timer.stop(); };
  a.timer.start(1);
  b.timer.start(1);
  c.timer.start(1);
  fakeNow += kMs;
  mgr->processTimers();
  EXPECT_EQ((std::vector<std::string>{"a", "c"}), log);
  EXPECT_FALSE(b.timer.isRunning());
}

// The callback returns true, which would normally continue the 100 ms period, but its own
// start(500) takes precedence. The new due time counts from the clock at the restart, 3 ms after
// the pass began.
TEST_F(TimerManagerTest, RestartInsideCallbackWins) {
  Probe a(&log, "a", true);
  Ticks restartedAt = 0;
  a.action = [&] {
    fakeNow += 3 * kMs;
    restartedAt = fakeNow;
    a.timer.start(500);
  };
  a.timer.start(100);
  fakeNow += 100 * kMs;
  mgr->processTimers();
  EXPECT_EQ(500, a.timer.getPeriodMs());
  EXPECT_EQ(restartedAt + 500 * kMs, a.timer.getDue());
}

// The owner needs to hear only when the earliest due time changes. Starting and stopping the 30 ms
// timer behind the 10 ms one stays silent; removing the first gives 30, and removing the last
// gives -1.
TEST_F(TimerManagerTest, OnlyHeadChangesAreNotified) {
  Probe a(&log, "a"), b(&log, "b");
  a.timer.start(10);
  b.timer.start(30);
  EXPECT_EQ(std::vector<int>{10}, notify.timeouts);
  b.timer.stop();
  EXPECT_EQ(std::vector<int>{10}, notify.timeouts);
  b.timer.start(30);
  a.timer.stop();
  EXPECT_EQ((std::vector<int>{10, 30}), notify.timeouts);
  b.timer.stop();
  EXPECT_EQ((std::vector<int>{10, 30, -1}), notify.timeouts);
}

TEST_F(TimerManagerTest, ThrowingCallbackLosesNoOtherDueTimer) {
  Probe a(&log, "a"), b(&log, "b"), c(&log, "c");
  // The exception leaves the pass after the first timer, while the second is due but has not
  // fired.
  a.action = [] { throw 7; };
  a.timer.start(1);
  b.timer.start(1);
  c.timer.start(50);
  fakeNow += kMs;
  notify.timeouts.clear();
  EXPECT_THROW(mgr->processTimers(), int);
  // The waiting timer is listed again and the owner told it is due now.
  ASSERT_FALSE(notify.timeouts.empty());
  EXPECT_EQ(0, notify.timeouts.back());
  EXPECT_TRUE(b.timer.isRunning());
  EXPECT_EQ(0, mgr->processTimers());
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), log);
  // The third timer was set to 50 ms and 1 ms has passed.
  EXPECT_EQ(49, notify.timeouts.back());
}

// The nested pass fires the two timers the outer one has not reached, and the outer pass must then
// find nothing left. The timer whose callback is running must not fire again either.
TEST_F(TimerManagerTest, NestedPassFiresTheOuterPassesTimersOnce) {
  Probe a(&log, "a"), b(&log, "b"), c(&log, "c");
  a.action = [&] { mgr->processTimers(); };  // a nested loop inside a callback
  a.timer.start(1);
  b.timer.start(1);
  c.timer.start(1);
  fakeNow += kMs;
  mgr->processTimers();
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), log);
}

// Without the jump flag both timers would be long overdue after 5000 s. With it they start over
// with their full delays from the new time, so the first has 10 ms left.
TEST_F(TimerManagerTest, ClockJumpRestartsTimers) {
  Probe a(&log, "a"), b(&log, "b");
  a.timer.start(10);
  b.timer.start(20);
  fakeNow += 5000 * 1000 * kMs;
  fakeJump = true;
  EXPECT_EQ(10, mgr->msUntilNext());
  EXPECT_EQ(fakeNow + 20 * kMs, b.timer.getDue());
}

// The timer joins the innermost manager and outlives it, so the destructor has to take it off the
// list. The outer manager then becomes current again.
TEST_F(TimerManagerTest, DestructorStopsListedTimers) {
  Probe a(&log, "a");
  TimerManager* inner = new TimerManager(true);
  a.timer.start(10);
  EXPECT_EQ(&TimerManager::current(), inner);
  delete inner;
  EXPECT_FALSE(a.timer.isRunning());
  EXPECT_EQ(&TimerManager::current(), mgr);
}

struct Tracked {
  explicit Tracked(bool* gone) : gone(gone) {}
  virtual ~Tracked() { *gone = true; }
  // Points to a flag outside the object, which can still be read after the deletion.
  bool* gone;
};

TEST_F(TimerManagerTest, DeleteLaterDeletesAtTheNextPass) {
  Tracked* none = nullptr;
  // A null pointer queues nothing, so the manager still reports that it has nothing to wait for.
  plat::deleteLater(none);
  EXPECT_EQ(-1, mgr->processTimers());

  bool gone = false;
  Tracked* obj = new Tracked(&gone);
  plat::deleteLater(obj);
  // The caller's pointer is cleared at once although the object lives on until the next pass,
  // which keeps it from being used by mistake.
  EXPECT_EQ(nullptr, obj);
  EXPECT_FALSE(gone);
  mgr->processTimers();
  EXPECT_TRUE(gone);
}

// Does not use the fixture, whose own manager would already exist and spoil both cases: the second
// one needs a thread with no manager at all.
TEST(TimerManagerDeathTest, FatalChecks) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(
      {
        TimerManager first;
        TimerManager second;
      },
      "nested \\|\\| !thrInst");
  EXPECT_DEATH(
      {
        std::vector<std::string> log;
        Probe p(&log, "p");
        p.timer.start(1);
      },
      "Assertion 'thrInst' failed");
}

// Six pushes give capacity 8; after four pops and six more pushes the 8 slots are full and the
// order wraps round the end. Growing must therefore copy from the logical front, giving 4 to 12.
// Removing index 2, the 6, moves 8 to index 3.
TEST(CircularVector, GrowsByDoublingAndKeepsOrderAcrossWrap) {
  plat::CircularVector<int> v;
  EXPECT_EQ(0u, v.getCapacity());
  for (int i = 0; i < 6; i++) v.pushBack(i);
  EXPECT_EQ(8u, v.getCapacity());
  for (int i = 0; i < 4; i++) EXPECT_EQ(i, v.popFront());
  for (int i = 6; i < 12; i++) v.pushBack(i);  // wraps around the array
  EXPECT_EQ(8u, v.getCapacity());
  v.pushBack(12);  // full: grows
  EXPECT_EQ(16u, v.getCapacity());
  ASSERT_EQ(9u, v.size());
  for (uint64_t i = 0; i < v.size(); i++) EXPECT_EQ(int(i) + 4, v[i]);
  v.removeAt(2);
  EXPECT_EQ(7, v[2]);
  EXPECT_EQ(8u, v.size());
  EXPECT_EQ(3, v.indexOf(8));
  v.clear();
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(16u, v.getCapacity());
}

}  // namespace
