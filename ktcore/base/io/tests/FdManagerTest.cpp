/*
 * Exercises FdManager with events queued by hand, then IoRunLoopManager with real pipes, sockets
 * and timers on the thread's CFRunLoop. Handlers and timer callbacks append to a shared Log, so a
 * test states the callbacks it expects, and their order, as a list of strings. The run-loop tests
 * arm a handler or timer, run the loop in short slices and then compare the log. The log has to
 * outlive the objects that point to it, and a handler is unregistered before its descriptor is
 * closed.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "io/FdManager.h"
#include "io/IoRunLoopManager.h"
#include "plat/DeferredDeleter.h"
#include "testing/LeakCheckOff.h"

namespace {

typedef std::vector<std::string> Log;

// Turns each callback into a "name:event" entry. The default fd of -1 is enough for tests that
// queue events by hand, and passing false leaves closing the descriptor to the test.
struct Handler : io::FdHandler {
  Handler(Log* log, const char* name, int fd = -1) : FdHandler(fd, false), log(log), name(name) {}
  void readable() override {
    log->push_back(name + ":read");
    // Runs after the entry is logged, so anything the action logs or causes comes later in the
    // log.
    if (onRead) onRead();
  }
  void writable() override { log->push_back(name + ":write"); }
  void connectFailed(int err) override {
    log->push_back(name + ":failed");
    error = err;
  }
  void managerDestroyed() override { log->push_back(name + ":gone"); }
  Log* log;
  std::string name;
  int error = 0;
  std::function<void()> onRead;
};

// An FdManager whose events are queued by hand.
struct QueueManager : io::FdManager {
  QueueManager() : FdManager(true) {}
  // Puts the handler straight into the ready lists that dispatch() works through, so neither
  // polling nor a real descriptor is needed.
  void queue(io::FdHandler* h, bool read, bool write) {
    if (read) insertSorted(readReady, h);
    if (write) insertSorted(writeReady, h);
  }
};

TEST(FdManager, ReadBeforeWriteAndDroppedInterestIsNotServed) {
  Log log;
  Handler a(&log, "a"), b(&log, "b");
  QueueManager m;
  m.addHandler(&a);
  m.addHandler(&b);
  m.queue(&a, true, true);
  m.queue(&b, true, false);
  // b is queued first and loses its interest afterwards; a log without "b:read" shows that a
  // queued event does not outlive the interest in it.
  m.setInterest(&b, false, false, false, false, false);
  m.dispatch();
  EXPECT_EQ((Log{"a:read", "a:write"}), log);
}

TEST(FdManager, HandlerUnregisteredByACallbackIsNotCalled) {
  Log log;
  Handler a(&log, "a"), b(&log, "b");
  QueueManager m;
  m.addHandler(&a);
  m.addHandler(&b);
  // The language does not fix which of two locals has the higher address, so the roles are settled
  // at run time. With a fixed choice the unregistering could run after the other handler had
  // already been served.
  Handler* first = &a < &b ? &b : &a;  // served from the highest address down
  Handler* second = first == &a ? &b : &a;
  first->onRead = [&] { m.addHandler(second, false); };
  m.queue(&a, true, false);
  m.queue(&b, true, false);
  m.dispatch();
  EXPECT_EQ(Log{first->name + ":read"}, log);
  EXPECT_FALSE(m.isRegistered(second));
}

TEST(FdManager, DestructionTellsRegisteredHandlers) {
  Log log;
  Handler a(&log, "a");
  {
    // The handler is declared outside this scope, so it is still alive when the manager's
    // destructor calls managerDestroyed().
    QueueManager m;
    m.addHandler(&a);
    EXPECT_EQ(&m, io::FdManager::current());
  }
  EXPECT_EQ(Log{"a:gone"}, log);
}

TEST(FdHandler, ClosesOnlyAnOwnedDescriptor) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  struct Owner : io::FdHandler {
    Owner(int fd, bool own) : FdHandler(fd, own) {}
    void readable() override {}
  };
  { Owner keep(fds[0], false); }
  // F_GETFD fails with -1 on a closed descriptor, which makes it a probe without side effects. The
  // non-owning case has to come first, because the owning one closes fds[0].
  EXPECT_NE(-1, fcntl(fds[0], F_GETFD));
  { Owner own(fds[0], true); }
  EXPECT_EQ(-1, fcntl(fds[0], F_GETFD));
  close(fds[1]);
}

// --- over the run loop -----------------------------------------------------------

#define kModalMode CFSTR("NSModalPanelRunLoopMode")
#define kTrackingMode CFSTR("NSEventTrackingRunLoopMode")

// Runs one mode for at most 0.2 s and returns early once a source has been handled. One call may
// therefore deliver only part of what a test waits for, so tests expecting several entries call it
// in a bounded loop.
void runBriefly(CFStringRef mode = kCFRunLoopDefaultMode) { CFRunLoopRunInMode(mode, 0.2, true); }

struct Tick : plat::Timer::Callback {
  explicit Tick(Log* log, const char* name, bool fail = false)
      : timer(this), log(log), name(name), fail(fail) {}
  bool timerFired(plat::Timer*) override {
    log->push_back(name);
    // Thrown after the name is logged, so the log still proves that the timer fired.
    if (fail) throw 5;
    return false;
  }
  plat::Timer timer;
  Log* log;
  std::string name;
  bool fail;
};

class RunLoopManager : public ::testing::Test {
protected:
  // Members are destroyed in reverse, so the log goes before mgr. Handlers and timers local to a
  // test body are gone before either.
  io::IoRunLoopManager mgr;
  Log log;
};

TEST_F(RunLoopManager, TimerFiresInEachOfTheThreeModes) {
  // No setMode() call is made here, so the modes the manager starts with have to cover all three.
  const CFStringRef modes[] = {kCFRunLoopDefaultMode, kModalMode, kTrackingMode};
  for (CFStringRef mode : modes) {
    log.clear();
    Tick t(&log, "t");
    t.timer.start(0);
    runBriefly(mode);
    EXPECT_EQ(Log{"t"}, log);
  }
}

TEST_F(RunLoopManager, ModeAddedTwiceStaysUntilRemovedTwice) {
  // The manager already holds the common modes once, so the list now has two equal entries: it
  // counts additions instead of merging them. One removal takes it from 2 to 1 and must leave the
  // timer installed.
  mgr.setMode(kCFRunLoopCommonModes, true);
  EXPECT_EQ(2u, mgr.getModes().size());
  mgr.setMode(kCFRunLoopCommonModes, false);
  ASSERT_EQ(1u, mgr.getModes().size());
  // The modal mode was never added by name, so finding the timer there shows that the remaining
  // common-modes entry is still in effect.
  EXPECT_TRUE(CFRunLoopContainsTimer(CFRunLoopGetCurrent(), mgr.getRunLoopTimer(), kModalMode));
  Tick t(&log, "t");
  t.timer.start(0);
  runBriefly(kModalMode);
  EXPECT_EQ(Log{"t"}, log);
}

// The common modes include the default mode: taking the default mode out
// again must leave the timer and the sources where the common modes put them.
TEST_F(RunLoopManager, RemovingAModeKeepsWhatTheCommonModesCover) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  Handler h(&log, "h", fds[0]);
  // The byte has to be drained: a pipe left readable would log "h:read" again, and two such
  // entries would end the wait below before the timer had fired. An end of file or a read error
  // adds "eof" and so fails the comparison.
  h.onRead = [&] {
    char buf[8];
    if (read(fds[0], buf, sizeof buf) <= 0) log.push_back("eof");
  };
  mgr.addHandler(&h);
  mgr.setInterest(&h, true, false);
  mgr.setMode(kCFRunLoopDefaultMode, true);
  mgr.setMode(kCFRunLoopDefaultMode, false);
  ASSERT_EQ(1u, mgr.getModes().size());
  CFRunLoopRef rl = CFRunLoopGetCurrent();
  EXPECT_TRUE(CFRunLoopContainsTimer(rl, mgr.getRunLoopTimer(), kCFRunLoopDefaultMode));
  EXPECT_TRUE(CFRunLoopContainsSource(rl, mgr.findEntry(&h)->source, kCFRunLoopDefaultMode));

  Tick t(&log, "t");
  t.timer.start(0);
  ASSERT_EQ(1, write(fds[1], "x", 1));
  for (int i = 0; i < 10 && log.size() < 2; i++) runBriefly();
  // Nothing here fixes whether the pipe or the timer is served first, so the entries are sorted
  // before comparing.
  std::sort(log.begin(), log.end());
  EXPECT_EQ((Log{"h:read", "t"}), log);
  // Unregistered first, so that the manager is not left watching a descriptor that has been
  // closed.
  mgr.addHandler(&h, false);
  close(fds[0]);
  close(fds[1]);
}

// Made before the manager, so that what the throw through GNUstep's run loop
// leaves allocated is left out of the leak check, the manager's own timer too.
class ThrowingRunLoopManager : private kttest::LeakCheckOff, public RunLoopManager {};

TEST_F(ThrowingRunLoopManager, ThrowingTimerDoesNotStallTheOthers) {
  Tick bad(&log, "bad", true), due(&log, "due"), later(&log, "later");
  bad.timer.start(0);
  due.timer.start(0);
  later.timer.start(30);
  // The int thrown by bad unwinds through the run loop and out of this call.
  EXPECT_THROW(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, false), int);
  // The loop has to be usable again after being unwound: due and later get up to 20 slices of 0.2
  // s, 4 s in all, to fire.
  for (int i = 0; i < 20 && log.size() < 3; i++) runBriefly();
  EXPECT_EQ((Log{"bad", "due", "later"}), log);
}

TEST_F(RunLoopManager, PipeReadinessReachesTheHandler) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  Handler h(&log, "h", fds[0]);
  h.onRead = [&] {
    char buf[8];
    if (read(fds[0], buf, sizeof buf) <= 0) log.push_back("eof");
  };
  mgr.addHandler(&h);
  mgr.setInterest(&h, true, false);
  const io::IoRunLoopManager::SocketEntry* entry = mgr.findEntry(&h);
  ASSERT_NE(nullptr, entry);
  CFSocketRef sock = entry->socket;
  mgr.setInterest(&h, true, false);  // same interest: same socket, same mask
  EXPECT_EQ(sock, mgr.findEntry(&h)->socket);
  EXPECT_EQ(CFOptionFlags(kCFSocketReadCallBack), mgr.findEntry(&h)->mask);

  // The pipe is still empty, so an entry here would mean a callback without readiness.
  runBriefly();
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(1, write(fds[1], "x", 1));
  // Run in the tracking mode to show that the socket's source is installed there and not just in
  // the default mode.
  runBriefly(kTrackingMode);
  EXPECT_EQ(Log{"h:read"}, log);

  // Dropping both interests removes the entry although the handler stays registered. The "y"
  // written next makes the pipe readable, yet the log must stay at one entry.
  mgr.setInterest(&h, false, false);
  EXPECT_EQ(nullptr, mgr.findEntry(&h));
  ASSERT_EQ(1, write(fds[1], "y", 1));
  runBriefly();
  EXPECT_EQ(Log{"h:read"}, log);
  mgr.addHandler(&h, false);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(RunLoopManager, UnregisteringDropsTheSocket) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  Handler h(&log, "h", fds[0]);
  mgr.addHandler(&h);
  mgr.setInterest(&h, true, false);
  // Unregisters with read interest still set; the manager has to drop the socket itself, without a
  // setInterest(false, false) beforehand.
  mgr.addHandler(&h, false);
  EXPECT_EQ(nullptr, mgr.findEntry(&h));
  ASSERT_EQ(1, write(fds[1], "x", 1));
  runBriefly();
  EXPECT_TRUE(log.empty());
  close(fds[0]);
  close(fds[1]);
}

TEST_F(RunLoopManager, RefusedConnectReportsErrorThenWritable) {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // addr is zeroed, so this binds port 0 and the kernel picks a free port. getsockname() then
  // writes the chosen number back into addr for the connect below.
  ASSERT_EQ(0, bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  ASSERT_EQ(0, getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len));
  close(probe);  // nobody listens there now

  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Non-blocking, so that connect() can return before the outcome is known and the refusal is
  // picked up from the run loop.
  fcntl(fd, F_SETFL, O_NONBLOCK);
  connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  Handler h(&log, "h", fd);
  h.ownsFd = true;
  // Adds the connect callback to the write callback in the mask checked below. ownsFd makes the
  // handler's destructor close fd, which is why this test has no close(fd).
  h.connecting = true;
  mgr.addHandler(&h);
  mgr.setInterest(&h, false, true);
  EXPECT_EQ(CFOptionFlags(kCFSocketWriteCallBack | kCFSocketConnectCallBack),
            mgr.findEntry(&h)->mask);
  for (int i = 0; i < 20 && log.size() < 2; i++) runBriefly();
  EXPECT_EQ((Log{"h:failed", "h:write"}), log);
  EXPECT_EQ(ECONNREFUSED, h.error);
  mgr.addHandler(&h, false);
}

// A timer whose callback logs its name and then runs its action.
struct Scripted : plat::Timer::Callback {
  Scripted(Log* log, const char* name) : timer(this), log(log), name(name) {}
  ~Scripted() override {
    if (logDeletion) log->push_back(name + ":deleted");
  }
  bool timerFired(plat::Timer*) override {
    log->push_back(name);
    if (action) action();
    // Returning false does not cancel a start made by the action: the "restart" case starts this
    // very timer from its callback and expects it to fire again.
    return false;
  }
  plat::Timer timer;
  Log* log;
  std::string name;
  std::function<void()> action;
  bool logDeletion = false;
};

// Every start and stop inside a callback moves the fire date of the run-loop
// timer that is firing: whatever their number, the loop's timers go on.
TEST_F(RunLoopManager, TimersStartedAndStoppedFromCallbacksKeepFiring) {
  struct Case {
    const char* name;
    // The actions keep references to the three timers after setUp returns. That is valid because
    // the references are bound to objects that live until the end of the round.
    std::function<void(Log*, Scripted&, Scripted&, Scripted&)> setUp;  // a, b, c
    Log want;
  } cases[] = {
      {"chain",
       [](Log*, Scripted& a, Scripted& b, Scripted& c) {
         a.action = [&] { b.timer.start(0); };
         b.action = [&] { c.timer.start(1); };
         a.timer.start(0);
       },
       {"a", "b", "c"}},
      {"negative delay",
       [](Log*, Scripted& a, Scripted& b, Scripted&) {
         // A delay below zero must still fire b rather than be lost or refused.
         a.action = [&] { b.timer.start(-1); };
         a.timer.start(1);
       },
       {"a", "b"}},
      {"stop another",
       [](Log*, Scripted& a, Scripted& b, Scripted& c) {
         a.action = [&] {
           // c was started before a fired, so "c" appears in the log unless this stop takes
           // effect.
           c.timer.stop();
           b.timer.start(2);
         };
         a.timer.start(0);
         c.timer.start(1);
       },
       {"a", "b"}},
      {"restart",
       [](Log* log, Scripted& a, Scripted& b, Scripted&) {
         // log is a pointer parameter and is captured by value, as a reference to it would dangle
         // once setUp returns. The name is logged before the action runs, so size 1 means the
         // first firing: a restarts itself, and at size 2 it starts b.
         a.action = [log, &a, &b] {
           if (log->size() == 1)
             a.timer.start(1);
           else
             b.timer.start(1);
         };
         a.timer.start(0);
       },
       {"a", "a", "b"}},
      {"deferred deletion",
       [](Log* log, Scripted& a, Scripted& b, Scripted&) {
         a.action = [log, &b] {
           Scripted* doomed = new Scripted(log, "x");
           doomed->logDeletion = true;
           // The object must survive the callback and be deleted before b fires, hence "x:deleted"
           // between "a" and "b". Its own timer is never started.
           plat::deleteLater(doomed);
           b.timer.start(1);
         };
         a.timer.start(0);
       },
       {"a", "x:deleted", "b"}},
  };
  typedef std::chrono::steady_clock Clock;
  const int kRounds = 10;
  const std::chrono::seconds kPatience(2);
  for (const Case& c : cases) {
    for (int round = 0; round < kRounds; round++) {
      SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
      log.clear();
      // The third timer is called x because c is already the loop's case; it still logs as "c".
      Scripted a(&log, "a"), b(&log, "b"), x(&log, "c");
      c.setUp(&log, a, b, x);
      Clock::time_point end = Clock::now() + kPatience;
      while (log.size() < c.want.size() && Clock::now() < end) runBriefly();
      EXPECT_EQ(c.want, log);
      // A timer started afterwards still fires.
      Scripted probe(&log, "probe");
      probe.timer.start(0);
      end = Clock::now() + kPatience;
      while ((log.empty() || log.back() != "probe") && Clock::now() < end) runBriefly();
      // Compares the last entry alone, because the entries of the round are still in front of it.
      EXPECT_EQ(Log{"probe"}, Log(log.end() - 1, log.end()));
    }
  }
}

TEST_F(RunLoopManager, IsTheThreadsCurrentManager) {
  EXPECT_EQ(&mgr, io::FdManager::current());
  // Tick and Scripted build their timers without naming a manager, so they depend on this one
  // being the thread's current timer manager.
  EXPECT_EQ(&mgr.getTimerManager(), plat::TimerManager::currentOrNull());
}

}  // namespace
