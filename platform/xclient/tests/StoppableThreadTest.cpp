// A stoppable thread is always joined: stopping or destroying it returns only once
// its body has returned, whether the body was already waiting on the stop or not.
#include <poll.h>

#include <atomic>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "xclient/StoppableThread.h"

namespace {

// Waits on the stop alone, as the servers do between their own descriptors.
void untilStopped(const xclient::StoppableThread& thread, std::promise<void>* waiting,
                  std::atomic<bool>* returned) {
  if (waiting) waiting->set_value();
  pollfd stop = {thread.stopFd(), POLLIN, 0};
  while (poll(&stop, 1, -1) <= 0) {
  }
  returned->store(true);
}

TEST(StoppableThread, StopsAndJoinsItsBody) {
  for (bool bodyWaiting : {false, true}) {
    SCOPED_TRACE(bodyWaiting ? "stopped while the body waits" : "stopped at once");
    for (bool destroyed : {false, true}) {
      std::atomic<bool> returned{false};
      std::promise<void> waiting;
      std::unique_ptr<xclient::StoppableThread> thread(new xclient::StoppableThread);
      const xclient::StoppableThread& t = *thread;
      ASSERT_TRUE(
          thread->start([&] { untilStopped(t, bodyWaiting ? &waiting : nullptr, &returned); }));
      EXPECT_FALSE(thread->start([] {})) << "started twice";
      if (bodyWaiting) waiting.get_future().wait();
      if (destroyed)
        thread.reset();
      else
        thread->stop();
      EXPECT_TRUE(returned.load())
          << (destroyed ? "destroyed" : "stopped") << " before it returned";
      if (thread) {
        EXPECT_FALSE(thread->running());
      }
    }
  }
}

}  // namespace
