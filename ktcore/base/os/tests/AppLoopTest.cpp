#include <gtest/gtest.h>
#include <CoreFoundation/CoreFoundation.h>

#include <functional>
#include <memory>

#include "io/FdManager.h"
#include "io/IoRunLoopManager.h"
#include "os/AppLoop.h"
#include "os/AppLoopImpl.h"
#include "plat/LogSrc.h"
#include "plat/Timer.h"

namespace {

// Counts runs; run returns at once, or throws when asked.
struct CountingImpl : os::AppLoop::Impl {
  explicit CountingImpl(int* runs) : runs(runs) {}
  void run() override {
    ++*runs;
    if (throwInRun) throw 9;
  }
  void stop() override { stops++; }
  int* runs;
  int stops = 0;
  bool throwInRun = false;
};

// Runs an action from a timer once the loop runs.
struct Later : plat::Timer::Callback {
  // The timer is started in the body, when action is already set. It fires only once a run loop
  // turns, so an object made before run acts inside it.
  explicit Later(std::function<void()> f) : timer(this), action(std::move(f)) { timer.start(0); }
  bool timerFired(plat::Timer*) override {
    action();
    return false;
  }
  plat::Timer timer;
  std::function<void()> action;
};

TEST(AppLoop, QuitBeforeRunReturnsAtOnceAndOnlyOnce) {
  int runs = 0;
  os::AppLoop loop(std::unique_ptr<os::AppLoop::Impl>(new CountingImpl(&runs)));
  EXPECT_EQ(&loop, &os::AppLoop::instance());
  // The early quit is used up by the first run, which returns 3 without entering the
  // implementation and so leaves runs at 0.
  os::AppLoop::quit(3);
  EXPECT_EQ(3, loop.run());
  EXPECT_EQ(0, runs);
  EXPECT_TRUE(plat::LogSrc::isConfigured());
  EXPECT_EQ(3, loop.run());  // the code stays; this time the loop is entered
  EXPECT_EQ(1, runs);
  EXPECT_FALSE(loop.isRunning());
}

TEST(AppLoop, ExceptionFromTheLoopPassesOnAndLeavesItIdle) {
  int runs = 0;
  // The loop owns the object; the plain pointer is kept to switch the throwing off later and is
  // valid while loop lives.
  CountingImpl* impl = new CountingImpl(&runs);
  impl->throwInRun = true;
  os::AppLoop loop{std::unique_ptr<os::AppLoop::Impl>(impl)};
  EXPECT_THROW(loop.run(), int);
  EXPECT_FALSE(loop.isRunning());
  impl->throwInRun = false;
  EXPECT_EQ(0, loop.run());
  // The run that threw counts too, as the counter goes up before the throw.
  EXPECT_EQ(2, runs);
}

TEST(AppLoop, DefaultImplSharesOneRunLoopManager) {
  // Declared outside the block so that it can be compared after the first loop is gone: a later
  // implementation must get the same manager, not a new one.
  io::IoRunLoopManager* shared;
  {
    os::AppLoop loop;
    os::AppLoopImpl* impl = dynamic_cast<os::AppLoopImpl*>(loop.getImpl());
    ASSERT_NE(nullptr, impl);
    shared = impl->getRunLoopManager();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, io::FdManager::current());
  }
  os::AppLoopImpl second;
  EXPECT_EQ(shared, second.getRunLoopManager());
}

TEST(AppLoop, QuitFromTimerEndsRunWithItsCode) {
  os::AppLoop loop;
  bool after = false;
  Later quit([&] {
    os::AppLoop::quit(0);
    after = true;  // quit returns at once; the loop ends afterwards
  });
  EXPECT_EQ(0, loop.run());
  EXPECT_TRUE(after);

  // The same loop object runs again, and the new code replaces the 0 of the first run.
  Later quit7([] { os::AppLoop::quit(7); });
  EXPECT_EQ(7, loop.run());
}

// quit from a timer inside a modal run that a timer started: the modal run
// ends, and so does run, with the code.
TEST(AppLoop, QuitInsideANestedRunEndsRun) {
  os::AppLoop loop;
  CFRunLoopRunResult nested = 0;
  bool gaveUp = false;
  std::unique_ptr<Later> quit;
  Later modal([&] {
    // Created inside the modal callback, so that its timer can fire only in the nested run started
    // on the next line.
    quit.reset(new Later([] { os::AppLoop::quit(5); }));
    // The result tells how the nested run ended: stopped by quit, or timed out after 5 seconds.
    nested = CFRunLoopRunInMode(CFSTR("NSModalPanelRunLoopMode"), 5.0, false);
  });
  Later watchdog([&] {
    gaveUp = true;
    CFRunLoopStop(CFRunLoopGetCurrent());
  });
  // The constructor has already started this timer with 0. Starting it again with 3000 before run
  // keeps it from stopping the loop at once.
  watchdog.timer.start(3000);
  EXPECT_EQ(5, loop.run());
  EXPECT_EQ(kCFRunLoopRunStopped, nested);
  EXPECT_FALSE(gaveUp);

  // The next run is not stopped by what is left of that quit.
  Later quit2([] { os::AppLoop::quit(2); });
  // The delay gives a leftover stop time to show: it would end this run before quit sets the code
  // 2.
  quit2.timer.start(50);
  EXPECT_EQ(2, loop.run());
}

// The run loop is stopped directly and no code is ever given, so run must return on its own with
// 0.
TEST(AppLoop, StopWithoutQuitReturnsZero) {
  os::AppLoop loop;
  Later stop([] { CFRunLoopStop(CFRunLoopGetCurrent()); });
  EXPECT_EQ(0, loop.run());
}

TEST(AppLoop, NewObjectAfterTheOldOneIsGone) {
  int runs = 0;
  { os::AppLoop first(std::unique_ptr<os::AppLoop::Impl>(new CountingImpl(&runs))); }
  // This would fail the single-object assertion if the destructor of first, run at the end of its
  // block, had not cleared the instance.
  os::AppLoop second(std::unique_ptr<os::AppLoop::Impl>(new CountingImpl(&runs)));
  EXPECT_EQ(&second, &os::AppLoop::instance());
}

TEST(AppLoopDeathTest, FatalChecks) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  int runs = 0;
  // Needs a process without a loop object, since quit has nothing to act on then.
  EXPECT_DEATH(os::AppLoop::quit(1), "Assertion 'inst' failed");
  EXPECT_DEATH(
      {
        os::AppLoop first(std::unique_ptr<os::AppLoop::Impl>(new CountingImpl(&runs)));
        os::AppLoop second(std::unique_ptr<os::AppLoop::Impl>(new CountingImpl(&runs)));
      },
      "Assertion '!inst' failed");
  // The inner run is called from a timer of the outer one, on the same object, so it meets the
  // running flag still set.
  EXPECT_DEATH(
      {
        os::AppLoop loop;
        Later nested([&] { loop.run(); });
        loop.run();
      },
      "Assertion '!isRunning' failed");
}

}  // namespace
