/*
 * Runs the current thread's run loop with short-lived timers, and once a socket, and checks what
 * fires, in which mode, and how each run ends. Callouts record what they saw in a small struct
 * passed as the timer's info; the test then compares the counts with the run's result. The tests
 * share that one run loop, so a repeating timer is removed or invalidated before its struct goes
 * out of scope. Time limits on the runs mostly serve to end a failing test.
 */
#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "testing/LeakCheckOff.h"

namespace {

// Not static objects: Objective-C classes may not be set up yet while they are made.
#define kModalMode CFSTR("NSModalPanelRunLoopMode")
#define kTrackingMode CFSTR("NSEventTrackingRunLoopMode")

// What a timer's callout does and how often it ran. It lives on the test's stack, and the timer
// has only a plain pointer to it.
struct Probe {
  int fired = 0;
  bool stopOnFire = false;
  double rearmSeconds = -1;  // < 0: leave the fire date alone
};

void probeCallout(CFRunLoopTimerRef timer, void* info) {
  Probe* p = static_cast<Probe*>(info);
  p->fired++;
  // The new date is set during the callout, before the loop settles when the timer is next due; a
  // value of 0 makes it due again at once.
  if (p->rearmSeconds >= 0)
    CFRunLoopTimerSetNextFireDate(timer, CFAbsoluteTimeGetCurrent() + p->rearmSeconds);
  if (p->stopOnFire) CFRunLoopStop(CFRunLoopGetCurrent());
}

// The default interval is a hundred years of 365 days in seconds: the timer fires once within a
// test, yet counts as repeating and stays valid. An interval of 0 makes a one-shot timer, which
// firing invalidates. The context has no retain or release callbacks, so p must outlive the
// timer's use. The caller releases the timer.
CFRunLoopTimerRef makeTimer(Probe* p, double inSeconds, double interval = 3153600000.0) {
  CFRunLoopTimerContext ctx = {0, p, nullptr, nullptr, nullptr};
  return CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + inSeconds, interval,
                              0, 0, probeCallout, &ctx);
}

TEST(CFRunLoopTimer, CommonModesFireInEachOfTheThreeModes) {
  const CFStringRef modes[] = {kCFRunLoopDefaultMode, kModalMode, kTrackingMode};
  for (CFStringRef mode : modes) {
    Probe p;
    CFRunLoopTimerRef t = makeTimer(&p, 0);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopCommonModes);
    // With true as the last argument the run returns after the first thing handled. A timer's
    // firing is expected to count as that, so the result is HandledSource and not TimedOut.
    EXPECT_EQ(kCFRunLoopRunHandledSource, CFRunLoopRunInMode(mode, 2.0, true));
    EXPECT_EQ(1, p.fired);
    // Taken out of the common modes again, or the loop would keep a timer whose info points at a
    // Probe that is gone.
    CFRunLoopRemoveTimer(CFRunLoopGetCurrent(), t, kCFRunLoopCommonModes);
    CFRelease(t);
  }
}

TEST(CFRunLoopTimer, RemovalFromOneModeKeepsTheOthers) {
  Probe p;
  CFRunLoopRef rl = CFRunLoopGetCurrent();
  CFRunLoopTimerRef t = makeTimer(&p, 0);
  CFRunLoopAddTimer(rl, t, kCFRunLoopCommonModes);
  // The timer was added through the common modes as a set; taking it from one of them must not
  // undo the others.
  CFRunLoopRemoveTimer(rl, t, kModalMode);
  EXPECT_FALSE(CFRunLoopContainsTimer(rl, t, kModalMode));
  EXPECT_TRUE(CFRunLoopContainsTimer(rl, t, kCFRunLoopDefaultMode));
  // The timer is due already, so 50 ms would be enough for it to fire if it were still in this
  // mode. The tracking run below then fires that same timer.
  CFRunLoopRunInMode(kModalMode, 0.05, true);
  EXPECT_EQ(0, p.fired);
  EXPECT_EQ(kCFRunLoopRunHandledSource, CFRunLoopRunInMode(kTrackingMode, 2.0, true));
  EXPECT_EQ(1, p.fired);
  CFRunLoopTimerInvalidate(t);
  EXPECT_FALSE(CFRunLoopTimerIsValid(t));
  CFRelease(t);
}

TEST(CFRunLoopTimer, FireDateSetInsideTheCalloutIsKept) {
  Probe p;
  p.rearmSeconds = 0.02;
  CFRunLoopTimerRef t = makeTimer(&p, 0);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.5, false);
  // At 20 ms a turn, 500 ms has room for about 25 firings; asking for 3 leaves slack for a slow
  // machine. Had the interval replaced the date set in the callout, there would be just 1.
  EXPECT_GE(p.fired, 3);
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

struct Mover {
  int moves = 0;  // fire-date changes per callout, the last one 10 ms ahead
  int fired = 0;
  int stopAfter = 0;
};

void moverCallout(CFRunLoopTimerRef timer, void* info) {
  Mover* m = static_cast<Mover*>(info);
  // Counts down so that the nearest date is set last: 3 moves set 30, 20, then 10 ms ahead, and 10
  // ms is the one to be kept.
  for (int i = m->moves; i > 0; i--)
    CFRunLoopTimerSetNextFireDate(timer, CFAbsoluteTimeGetCurrent() + 0.01 * i);
  if (++m->fired == m->stopAfter) CFRunLoopStop(CFRunLoopGetCurrent());
}

// GNUstep tells a moved fire date from an unmoved one by the date object's
// address, and a freed date's address comes back for the next one.
TEST(CFRunLoopTimer, FireDateMovedManyTimesInsideTheCalloutIsKept) {
  // Whether an address comes back is up to the allocator, so each number of moves is tried several
  // times.
  const int kRounds = 10;
  for (int moves = 1; moves <= 4; moves++) {
    for (int round = 0; round < kRounds; round++) {
      SCOPED_TRACE(testing::Message() << moves << " moves, round " << round);
      Mover m;
      m.moves = moves;
      m.stopAfter = 3;
      CFRunLoopTimerContext ctx = {0, &m, nullptr, nullptr, nullptr};
      CFRunLoopTimerRef t = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent(),
                                                 3153600000.0, 0, 0, moverCallout, &ctx);
      CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopCommonModes);
      // The third firing stops the run. If a moved date were lost, the timer would wait out its
      // long interval and the run would time out after 2 s.
      EXPECT_EQ(kCFRunLoopRunStopped, CFRunLoopRunInMode(kCFRunLoopDefaultMode, 2.0, false));
      EXPECT_EQ(3, m.fired);
      CFRunLoopTimerInvalidate(t);
      CFRelease(t);
    }
  }
}

TEST(CFRunLoopTimer, RepeatingTimerMovesOnByItsInterval) {
  Probe p;
  CFRunLoopTimerRef t = makeTimer(&p, 0, 1000.0);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 2.0, true);
  EXPECT_EQ(1, p.fired);
  // The next date should be about 1000 s ahead; the 100 s of slack covers any delay between the
  // firing and this check.
  EXPECT_GT(CFRunLoopTimerGetNextFireDate(t), CFAbsoluteTimeGetCurrent() + 900);
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

TEST(CFRunLoopTimer, OneShotIsInvalidAfterFiring) {
  Probe p;
  // Interval 0, unlike makeTimer's default: the loop itself invalidates the timer once it has
  // fired.
  CFRunLoopTimerRef t = makeTimer(&p, 0, 0);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 2.0, true);
  EXPECT_EQ(1, p.fired);
  EXPECT_FALSE(CFRunLoopTimerIsValid(t));
  CFRelease(t);
}

TEST(CFRunLoop, StopFromTimerEndsRun) {
  Probe p;
  p.stopOnFire = true;
  CFRunLoopTimerRef t = makeTimer(&p, 0.01);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopCommonModes);
  // This run has no time limit: only the stop from the callout ends it while the timer stays in
  // the loop.
  CFRunLoopRun();
  EXPECT_EQ(1, p.fired);
  // No current mode is left once the run has returned.
  EXPECT_EQ(nullptr, CFRunLoopCopyCurrentMode(CFRunLoopGetCurrent()));
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

// The other thread acts once the loop waits; the loop must see it at once,
// not when it next wakes by itself.
TEST(CFRunLoop, StopAndTimersFromAnotherThreadTakeEffectAtOnce) {
  typedef std::chrono::steady_clock Clock;
  // Time for the main thread to enter its run and begin to wait. The delay allowed afterwards is
  // counted from the other thread's action, so this pause is not part of it.
  const std::chrono::milliseconds kSettle(100);
  const long kBoundMs = 300;
  auto ms = [](Clock::duration d) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  };
  // Taken on the test's thread: inside the other threads CFRunLoopGetCurrent would give their own
  // loops.
  CFRunLoopRef rl = CFRunLoopGetCurrent();
  for (CFStringRef mode : {kCFRunLoopDefaultMode, kModalMode}) {
    SCOPED_TRACE(CFStringGetCStringPtr(mode, kCFStringEncodingUTF8));
    Probe idle;  // keeps the run from finishing for want of items
    CFRunLoopTimerRef keep = makeTimer(&idle, 1000);
    CFRunLoopAddTimer(rl, keep, kCFRunLoopCommonModes);

    Clock::time_point acted;
    std::thread stopper([&] {
      std::this_thread::sleep_for(kSettle);
      acted = Clock::now();
      CFRunLoopStop(rl);
    });
    EXPECT_EQ(kCFRunLoopRunStopped, CFRunLoopRunInMode(mode, 5.0, false));
    Clock::time_point returned = Clock::now();
    // The join comes before acted is read, as the other thread writes it.
    stopper.join();
    EXPECT_LT(ms(returned - acted), kBoundMs);

    Probe p;
    p.stopOnFire = true;
    // Due from the start, but not in the loop until the other thread adds it, so the waiting loop
    // has no date of its own to wake for.
    CFRunLoopTimerRef t = makeTimer(&p, 0);
    std::thread adder([&] {
      std::this_thread::sleep_for(kSettle);
      acted = Clock::now();
      CFRunLoopAddTimer(rl, t, kCFRunLoopCommonModes);
      // Adding alone is not relied on to rouse a waiting loop; the wake-up makes it look at its
      // timers again.
      CFRunLoopWakeUp(rl);
    });
    EXPECT_EQ(kCFRunLoopRunStopped, CFRunLoopRunInMode(mode, 5.0, false));
    returned = Clock::now();
    adder.join();
    EXPECT_EQ(1, p.fired);
    // The run allows 5 s, so a loop that woke only at its own time limit would miss this bound by
    // far.
    EXPECT_LT(ms(returned - acted), kBoundMs);
    CFRunLoopTimerInvalidate(t);
    CFRelease(t);
    CFRunLoopTimerInvalidate(keep);
    CFRelease(keep);
  }
}

TEST(CFRunLoop, StopWhileIdleIsDropped) {
  // No run is in progress here, so this stop must not be kept for the next one. Were it kept, the
  // run below would also return Stopped, but before the timer fired; the count tells the two
  // apart.
  CFRunLoopStop(CFRunLoopGetCurrent());
  Probe p;
  p.stopOnFire = true;
  CFRunLoopTimerRef t = makeTimer(&p, 0.05);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  EXPECT_EQ(kCFRunLoopRunStopped, CFRunLoopRunInMode(kCFRunLoopDefaultMode, 5.0, false));
  EXPECT_EQ(1, p.fired);  // the run lasted until the timer's own stop
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

// Makes what comes next in the pass ready, then stops the loop: waits until
// a timer is due, or writes to a pipe.
struct Stopper {
  CFRunLoopTimerRef until = nullptr;
  int writeFd = -1;
  bool gaveUp = false;  // the clock never passed the timer's due time
};

// Bounds the busy wait in the callout, in case the due time is not reached.
const CFTimeInterval kStopperLimitSeconds = 10;

// Holds the loop inside this callout until the next item is ready, so that item is waiting when
// the stop is made. Without that, a run that ended early would prove nothing about the order.
void stopperCallout(CFRunLoopTimerRef, void* info) {
  Stopper* s = static_cast<Stopper*>(info);
  if (s->until) {
    CFAbsoluteTime due = CFRunLoopTimerGetNextFireDate(s->until);
    CFAbsoluteTime deadline = CFAbsoluteTimeGetCurrent() + kStopperLimitSeconds;
    // Spins rather than running the loop, which would fire the awaited timer here. It goes on
    // until the clock is strictly past the due time.
    while (CFAbsoluteTimeGetCurrent() <= due && !s->gaveUp)
      s->gaveUp = CFAbsoluteTimeGetCurrent() > deadline;
  }
  // One byte makes the pipe's read end ready while the callout still runs.
  if (s->writeFd >= 0 && write(s->writeFd, "x", 1) != 1) s->gaveUp = true;
  CFRunLoopStop(CFRunLoopGetCurrent());
}

// Takes the byte out, so the descriptor is not readable again for the same write, and counts only
// a read that succeeded.
void readOnce(CFSocketRef s, CFSocketCallBackType, CFDataRef, const void*, void* info) {
  char byte;
  if (read(CFSocketGetNative(s), &byte, 1) == 1) ++*static_cast<int*>(info);
}

// What becomes ready during the callout that stops the loop waits for the next
// run, and is not lost.
TEST(CFRunLoop, StopEndsThePassBeforeTheNextCallout) {
  const double kOneShot = 0, kRepeating = 1000.0;
  // Later than the stopper, which is due at once, so the stopper fires first and then waits these
  // 10 ms out.
  const CFTimeInterval kLaterSeconds = 0.01;
  // A mode of each case's own: GNUstep fires due timers in the order they were
  // added, and earlier runs leave their wake-up timers in theirs.
  struct Case {
    const char* name;
    CFStringRef mode;
    bool socket;
    double interval;
  } cases[] = {{"one-shot timer", CFSTR("KtStopTestOneShot"), false, kOneShot},
               {"repeating timer", CFSTR("KtStopTestRepeating"), false, kRepeating},
               {"readable socket", CFSTR("KtStopTestSocket"), true, 0}};
  CFRunLoopRef rl = CFRunLoopGetCurrent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stopper s;
    CFRunLoopTimerContext stopperCtx = {0, &s, nullptr, nullptr, nullptr};
    // Interval 0: the stopper fires in the first run only and cannot stop the second.
    CFRunLoopTimerRef stopper = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent(), 0, 0, 0,
                                                     stopperCallout, &stopperCtx);
    CFRunLoopAddTimer(rl, stopper, c.mode);

    Probe p;
    int reads = 0;
    // Points to whichever counter the case uses, so that the checks below are the same for timers
    // and sockets.
    int* calls = &p.fired;
    CFRunLoopTimerRef next = nullptr;
    CFSocketRef sock = nullptr;
    CFRunLoopSourceRef source = nullptr;
    int fds[2] = {-1, -1};
    if (c.socket) {
      ASSERT_EQ(0, pipe(fds));
      s.writeFd = fds[1];
      CFSocketContext ctx = {0, &reads, nullptr, nullptr, nullptr};
      sock = CFSocketCreateWithNative(nullptr, fds[0], kCFSocketReadCallBack, readOnce, &ctx);
      source = CFSocketCreateRunLoopSource(nullptr, sock, 0);
      CFRunLoopAddSource(rl, source, c.mode);
      calls = &reads;
    } else {
      next = makeTimer(&p, kLaterSeconds, c.interval);
      // Set before the run starts, as the stopper reads it from its callout.
      s.until = next;
      CFRunLoopAddTimer(rl, next, c.mode);
    }

    // Two runs make the proof: the first ends with the item ready but not called (0), the second
    // handles it at once (1). A count of 1 after the first means the stop came too late; 0 after
    // the second means the item was dropped.
    EXPECT_EQ(kCFRunLoopRunStopped, CFRunLoopRunInMode(c.mode, 5.0, false));
    EXPECT_FALSE(s.gaveUp);
    EXPECT_EQ(0, *calls) << "called after the stop";
    EXPECT_EQ(kCFRunLoopRunHandledSource, CFRunLoopRunInMode(c.mode, 5.0, true));
    EXPECT_EQ(1, *calls) << "lost";

    if (next) {
      CFRunLoopTimerInvalidate(next);
      CFRelease(next);
    }
    if (sock) {
      CFRunLoopSourceInvalidate(source);
      CFSocketInvalidate(sock);  // closes fds[0]
      CFRelease(source);
      CFRelease(sock);
      // The write end was never handed to the socket, so the test closes it.
      close(fds[1]);
    }
    CFRelease(stopper);
  }
}

// Lets one callout start a run of its own and keep that run's result for the test.
struct Nested {
  int depthSeen = 0;
  CFRunLoopRunResult inner = 0;
};

void nestedCallout(CFRunLoopTimerRef, void* info) {
  Nested* n = static_cast<Nested*>(info);
  // Only the first firing starts an inner run; a later one would just be counted.
  if (n->depthSeen++ == 0) {
    Probe p;
    p.stopOnFire = true;
    CFRunLoopTimerRef t = makeTimer(&p, 0.01);
    // The inner run has its own timer in a mode the outer timer was not added to, so only this
    // timer can fire and stop it.
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kModalMode);
    n->inner = CFRunLoopRunInMode(kModalMode, 5.0, false);
    CFRunLoopTimerInvalidate(t);
    CFRelease(t);
  }
}

TEST(CFRunLoop, StopEndsOnlyTheInnermostRun) {
  Nested n;
  CFRunLoopTimerContext ctx = {0, &n, nullptr, nullptr, nullptr};
  CFRunLoopTimerRef t =
      CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent(), 1000.0, 0, 0, nestedCallout, &ctx);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  // The inner run stops after about 10 ms, and the outer one must still last its 0.2 s. Stopped
  // here would mean that the inner stop had reached it too.
  EXPECT_EQ(kCFRunLoopRunTimedOut, CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.2, false));
  EXPECT_EQ(kCFRunLoopRunStopped, n.inner);
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

// A callout that runs the loop again in the same mode, down to a depth; the
// timer must keep firing inside those runs, as inside a modal dialog that a
// timer opened in another.
struct Reentrant {
  int depth = 0;
  int maxDepth = 0;
  int deepestFires = 0;  // firings at the deepest level
  double rearmSeconds = -1;
};

// With maxDepth 2, the first firing goes to depth 1 and runs the loop, the second goes to depth 2
// and runs it again, and those after that find depth 2 and are counted. As the runs return, depth
// goes back to 0.
void reentrantCallout(CFRunLoopTimerRef timer, void* info) {
  Reentrant* r = static_cast<Reentrant*>(info);
  // Set before the nested run, since the timer must be due again while this callout is still under
  // way.
  if (r->rearmSeconds >= 0)
    CFRunLoopTimerSetNextFireDate(timer, CFAbsoluteTimeGetCurrent() + r->rearmSeconds);
  if (r->depth == r->maxDepth) {
    r->deepestFires++;
    return;
  }
  r->depth++;
  CFRunLoopRunInMode(kModalMode, 0.3, false);
  r->depth--;
}

TEST(CFRunLoopTimer, FiresInsideRunsOfItsModeStartedFromItsCallout) {
  // Both ways of firing again are tried at depths 1 and 2: a timer's own 20 ms interval, and a
  // long interval with the date moved 20 ms ahead in each callout.
  struct Case {
    int maxDepth;
    double interval;
    double rearmSeconds;
  } cases[] = {{1, 0.02, -1}, {2, 0.02, -1}, {1, 3153600000.0, 0.02}, {2, 3153600000.0, 0.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.maxDepth << " interval " << c.interval);
    Reentrant r;
    r.maxDepth = c.maxDepth;
    r.rearmSeconds = c.rearmSeconds;
    CFRunLoopTimerContext ctx = {0, &r, nullptr, nullptr, nullptr};
    CFRunLoopTimerRef t = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent(), c.interval, 0,
                                               0, reentrantCallout, &ctx);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopCommonModes);
    // The 0.1 s limits the wait for the first firing. The call itself lasts longer, as that
    // callout holds it through the nested runs of 0.3 s.
    CFRunLoopRunInMode(kModalMode, 0.1, true);
    // 15 periods in the deepest run; a stopped timer gives none.
    EXPECT_GE(r.deepestFires, 5);
    // Each nested run came back to the callout that started it.
    EXPECT_EQ(0, r.depth);
    CFRunLoopTimerInvalidate(t);
    CFRelease(t);
  }
}

// Throws an int, a type the tests can tell from the library's own exceptions.
void throwingCallout(CFRunLoopTimerRef, void*) { throw 42; }

struct Flaky {
  int calls = 0;
};

void flakyCallout(CFRunLoopTimerRef timer, void* info) {
  Flaky* f = static_cast<Flaky*>(info);
  if (++f->calls == 1) {
    // Due again at once: the date is set before the throw, so the next run need not wait for the
    // 1000 s interval.
    CFRunLoopTimerSetNextFireDate(timer, CFAbsoluteTimeGetCurrent());
    throw 1;
  }
}

TEST(CFRunLoopTimer, TimerThatThrewStaysInItsModes) {
  kttest::LeakCheckOff off;  // the throw goes through GNUstep's run loop
  Flaky f;
  CFRunLoopTimerContext ctx = {0, &f, nullptr, nullptr, nullptr};
  CFRunLoopTimerRef t =
      CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent(), 1000.0, 0, 0, flakyCallout, &ctx);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopCommonModes);
  // The exception must pass through the run to its caller with its type kept.
  EXPECT_THROW(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, true), int);
  // The timer is not added again: it fires here only if the throw left it in its mode. That makes
  // the second call, which returns normally.
  EXPECT_EQ(kCFRunLoopRunHandledSource, CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, true));
  EXPECT_EQ(2, f.calls);
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

TEST(CFRunLoop, ExceptionFromCalloutLeavesTheLoopUsable) {
  {
    kttest::LeakCheckOff off;  // the throw goes through GNUstep's run loop
    CFRunLoopTimerRef bad = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent(), 0, 0, 0,
                                                 throwingCallout, nullptr);
    CFRunLoopAddTimer(CFRunLoopGetCurrent(), bad, kCFRunLoopDefaultMode);
    EXPECT_THROW(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 2.0, false), int);
    // The run that was left by the exception must not remain as the current one.
    EXPECT_EQ(nullptr, CFRunLoopCopyCurrentMode(CFRunLoopGetCurrent()));
    CFRelease(bad);
  }

  Probe p;
  p.stopOnFire = true;
  CFRunLoopTimerRef t = makeTimer(&p, 0);
  CFRunLoopAddTimer(CFRunLoopGetCurrent(), t, kCFRunLoopDefaultMode);
  // A new timer in the same mode fires and its stop is obeyed, which shows that the loop's state
  // survived the throw.
  EXPECT_EQ(kCFRunLoopRunStopped, CFRunLoopRunInMode(kCFRunLoopDefaultMode, 2.0, false));
  CFRunLoopTimerInvalidate(t);
  CFRelease(t);
}

TEST(CFDate, AbsoluteTimeCountsFrom2001) {
  // 2026 lies between 25 and 40 years after the reference date.
  double years = CFAbsoluteTimeGetCurrent() / (365.25 * 86400);
  // Seconds are divided by a year of 365.25 days, 31557600 s. The bounds are wide, so the result
  // hardly depends on the day the test runs.
  EXPECT_GT(years, 20);
  EXPECT_LT(years, 60);
}

}  // namespace
