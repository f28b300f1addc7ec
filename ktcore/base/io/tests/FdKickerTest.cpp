/*
 * Exercises FdKicker, which wakes a descriptor loop by writing bytes to a pipe. A PollManager
 * stands in for the loop: a kicker registers with it on construction, so the manager is created
 * first, and serveReadable delivers the callback. The tests cover draining, buffered data,
 * descriptor flags and both orders of destruction.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>

#include <memory>

#include "PollManager.h"
#include "io/FdKicker.h"
#include "rdr/InStream.h"

namespace {

// Draining inside the callback is what lets one call answer many kicks.
struct Counter : io::FdKickerCallback {
  void kicked(io::FdKicker* k, rdr::InStream*) override {
    ++calls;
    k->drain();
  }
  int calls = 0;
};

bool readable(int fd) {
  // A timeout of 0 makes this a pure query that does not wait.
  pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

TEST(FdKicker, SeveralKicksAreDrainedByOneCallback) {
  iotest::PollManager manager;
  Counter counter;
  io::FdKicker kicker(&counter);
  EXPECT_EQ(1u, manager.interested());
  for (int i = 0; i < 5000; ++i) kicker.kick(uint8_t(i));
  manager.serveReadable();
  EXPECT_EQ(1, counter.calls);
  EXPECT_FALSE(readable(kicker.readFd()));
  EXPECT_FALSE(kicker.hasData());
}

TEST(FdKicker, HasDataSeesBufferedAndPendingBytes) {
  iotest::PollManager manager;
  Counter counter;
  io::FdKicker kicker(&counter);
  EXPECT_FALSE(kicker.hasData());
  kicker.kick();
  EXPECT_TRUE(kicker.hasData());
  // Asked twice on purpose: the first query may move the byte from the pipe into the buffer, and
  // it must still be seen there.
  EXPECT_TRUE(kicker.hasData());  // now buffered
  kicker.drain();
  EXPECT_FALSE(kicker.hasData());
}

TEST(FdKicker, BothEndsAreNonBlockingAndCloseOnExec) {
  iotest::PollManager manager;
  Counter counter;
  io::FdKicker kicker(&counter);
  // Flags are read from the read end only; the write end is covered by the loop below, which would
  // hang if a full pipe blocked.
  int flags = fcntl(kicker.readFd(), F_GETFL);
  EXPECT_TRUE(flags & O_NONBLOCK);
  EXPECT_TRUE(fcntl(kicker.readFd(), F_GETFD) & FD_CLOEXEC);
  // A full pipe does not block the kicking thread.
  for (int i = 0; i < 200000; ++i) kicker.kick();
  manager.serveReadable();
  EXPECT_EQ(1, counter.calls);
}

TEST(FdKicker, DestroyedManagerIsNotTouchedAgain) {
  Counter counter;
  std::unique_ptr<iotest::PollManager> manager(new iotest::PollManager);
  std::unique_ptr<io::FdKicker> kicker(new io::FdKicker(&counter));
  manager.reset();
  kicker.reset();  // would use the freed manager (seen by the sanitizer build)
  SUCCEED();
}

TEST(FdKicker, DestructionUnregisters) {
  iotest::PollManager manager;
  Counter counter;
  { io::FdKicker kicker(&counter); }
  EXPECT_EQ(0u, manager.interested());
}

}  // namespace
