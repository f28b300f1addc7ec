/*
 * Exercises the mutex, condition and thread wrappers, mostly by watching the life-cycle lines that
 * threads write to the log. The fixture captures those lines and reduces them to event words,
 * which are compared once the thread has been joined or deleted. Cases that cannot use the fixture
 * search the in-memory log instead. Scenarios that end the process or change its global settings
 * run in a child process.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include "testing/LogCapture.h"
#include "plat/Exception.h"
#include "plat/LogDestMem.h"
#include "plat/Mutex.h"
#include "plat/Thread.h"

namespace plat {
namespace {

using kttest::CaptureDest;
using kttest::ScopedLog;

TEST(Mutex, IsRecursive) {
  Mutex m;
  m.lock();
  m.lock();
  m.unlock();
  m.unlock();
  {
    MutexLocker a(m);
    MutexLocker b(m);
  }
  // This locks through the raw pthread handle, so the wrapper's unlock below is needed to balance
  // it.
  EXPECT_EQ(0, pthread_mutex_trylock(m.native()));
  m.unlock();
  int type = -1;
  pthread_mutexattr_gettype(Mutex::recursiveAttr(), &type);
  EXPECT_EQ(PTHREAD_MUTEX_RECURSIVE, type);
  EXPECT_EQ(Mutex::recursiveAttr(), Mutex::recursiveAttr());
}

// The failed check ends the process, so the wait runs in a child whose error output is matched
// against the pattern.
TEST(ConditionDeathTest, TimedWaitIsFatal) {
  Mutex m;
  Condition c(m);
  EXPECT_DEATH(c.wait(1000), "timeoutMs == -1.*Condition timed wait not implemented yet");
}

class Counter : public Runnable {
public:
  void run(Thread* t) override {
    ran++;
    seen = t;
    current = Thread::current();
  }
  // Atomic because it is written on the worker thread. The two plain pointers below are also
  // written there, and the tests read them only after join, which orders the accesses.
  std::atomic<int> ran{0};
  Thread* seen = nullptr;
  Thread* current = nullptr;
};

// Lets an exception leave run, to show that the thread's entry code catches it. Uncaught, it would
// terminate the whole program.
class Thrower : public Runnable {
public:
  void run(Thread*) override { throw Exception("it broke"); }
};

// Life-cycle lines of the "Threading" source, event word first.
class ThreadTest : public ::testing::Test {
protected:
  ThreadTest() : dest("threadtest"), log("Threading:threadtest:100") {}
  std::vector<std::string> events() {
    std::vector<std::string> out;
    // Keeps the text before the first space. Without a space, find gives npos and substr returns
    // the whole line.
    for (const std::string& t : dest.textsFrom("Threading"))
      out.push_back(t.substr(0, t.find(' ')));
    return out;
  }
  // Declared before log, so it is built first and destroyed last, and the log setting that names
  // it never outlives it.
  CaptureDest dest;
  ScopedLog log;
};

TEST_F(ThreadTest, RunsJoinsAndLogs) {
  Counter c;
  {
    // The inner scope ends the thread object before events() is called, so the destroy lines are
    // already in the capture.
    Thread t("worker", &c);
    EXPECT_EQ(Thread::Created, t.getState());
    t.start();
    t.start();  // a second start does nothing
    EXPECT_EQ(&t, t.join());
    EXPECT_EQ(&t, t.join());  // joined once
    EXPECT_EQ(Thread::Joined, t.getState());
    EXPECT_EQ(1, c.ran.load());
    EXPECT_EQ(&t, c.seen);
    EXPECT_EQ(&t, c.current);
  }
  // "join" may come before or after the thread's own lines.
  std::vector<std::string> ev = events();
  std::vector<std::string> own, others;
  // The order between the two groups is up to the scheduler, so they are compared separately. The
  // one order that must hold across them, "stopped" before "joined", is checked on its own below.
  for (const std::string& e : ev) (e == "started" || e == "stopped" ? own : others).push_back(e);
  EXPECT_EQ(std::vector<std::string>({"started", "stopped"}), own);
  EXPECT_EQ(std::vector<std::string>({"created", "join", "joined", "destroy", "destroyed"}),
            others);
  EXPECT_LT(std::find(ev.begin(), ev.end(), "stopped"), std::find(ev.begin(), ev.end(), "joined"));
  const std::string first = dest.textsFrom("Threading").at(0);
  EXPECT_EQ(0u, first.find("created   worker 0")) << first;
}

// The thread object is still alive when the events are read, so no destroy lines are expected.
TEST_F(ThreadTest, JoiningUnstartedThreadDoesNotWait) {
  Counter c;
  Thread t("idle", &c);
  EXPECT_EQ(&t, t.join());
  EXPECT_EQ(Thread::Joined, t.getState());
  EXPECT_EQ(0, c.ran.load());
  EXPECT_EQ(std::vector<std::string>({"created", "join", "joined"}), events());
}

TEST_F(ThreadTest, ExceptionEndsThreadWithFailedLine) {
  Thrower r;
  Thread t("thrower", &r);
  t.start();
  t.join();
  bool found = false;
  for (const std::string& line : dest.textsFrom("Threading"))
    if (line.find("failed    thrower") == 0 && line.find(": it broke") != std::string::npos)
      found = true;
  EXPECT_TRUE(found);
}

// Looks for an entry that begins with prefix and contains part. An empty part matches any entry
// with that prefix.
bool storedLine(const std::string& prefix, const std::string& part) {
  for (const auto& e : LogDestMem::instance().entries()) {
    std::string text = e.text.c_str();
    if (text.find(prefix) == 0 && text.find(part) != std::string::npos) return true;
  }
  return false;
}

// Not a ThreadTest: the Log value must not change while the thread logs.
TEST(SelfDeletingThread, DeletesItselfAndIsNotJoined) {
  // Drops entries left by earlier tests, so that the searches below see just this thread's lines.
  LogDestMem::instance().discard(INT_MAX);
  Counter c;
  Thread* t = new Thread("selfdel", &c);
  t->setDeleteWhenStopped(true);
  // A self-deleting thread refuses join with null and logs no "join" line, since waiting on an
  // object that may vanish could not work.
  EXPECT_EQ(nullptr, t->join());
  EXPECT_FALSE(storedLine("join", "selfdel"));
  // From here on t must not be used: the thread may already have deleted it. The log is the
  // remaining sign of progress, polled in sleeps of 1 ms up to 5000 times so that a hang becomes a
  // failure.
  t->start();
  // Its last line is written on its own thread just before it is gone.
  for (int i = 0; i < 5000 && !storedLine("destroyed", "selfdel"); ++i) usleep(1000);
  EXPECT_TRUE(storedLine("destroyed", "selfdel"));
  EXPECT_EQ(1, c.ran.load());
  EXPECT_FALSE(storedLine("join", "selfdel"));
}

// The main thread was not started through Thread, so current() supplies a wrapper for it. Repeated
// calls give the same object, and it cannot be joined.
TEST_F(ThreadTest, CurrentOnMainThreadIsNativeWrapper) {
  Thread* main = Thread::current();
  ASSERT_NE(nullptr, main);
  EXPECT_STREQ("Native", main->getName());
  EXPECT_EQ(Thread::Native, main->getState());
  EXPECT_EQ(main, Thread::current());
  EXPECT_EQ(nullptr, main->join());
}

TEST_F(ThreadTest, DestroyingSelfDeletingThreadFromOutsideDoesNotJoin) {
  Counter c;
  Thread* t = new Thread("outside", &c);
  t->setDeleteWhenStopped(true);
  delete t;
  EXPECT_EQ(std::vector<std::string>({"created", "destroy", "destroyed"}), events());
}

// A thread that cannot be created is stopped: joining it must not wait.
int failedStartScenario() {
  // The default attributes set here apply to the whole process, so this must run in a child. Each
  // return code names the step that went wrong; 10 and 11 mean that the setup itself was refused.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // More stack than the address space holds.
  if (pthread_attr_setstacksize(&attr, size_t(1) << 50) != 0) return 10;
  if (pthread_setattr_default_np(&attr) != 0) return 11;
  LogDestMem::instance().discard(INT_MAX);
  Counter c;
  Thread t("nostack", &c);
  t.start();
  if (t.getState() != Thread::Stopped) return 1;
  t.start();  // not created any more: nothing happens
  if (t.join() != &t || t.getState() != Thread::Joined) return 2;
  if (c.ran.load() != 0) return 3;
  if (!storedLine("failed    nostack 0: ", "")) return 4;
  return 0;
}

TEST(ThreadDeathTest, FailedStartIsStoppedAndNotWaitedFor) {
  // _exit passes the scenario's code on at once, without running exit handlers or static
  // destructors in the child.
  EXPECT_EXIT(_exit(failedStartScenario()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plat
