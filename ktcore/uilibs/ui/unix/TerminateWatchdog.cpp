#include "ui/TerminateWatchdog.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "plat/time.h"
#include "platform/XKeyboard.h"

namespace {

// Beyond the keyboard's own bound for giving its keys back: its last round trips.
const int kGiveBackSlackMs = 1000;

// Constant-initialised: the handler and the thread may use them before any
// initialiser has run.
std::atomic<unsigned> signals_{0};
std::atomic<unsigned> answered_{0};
std::atomic<bool> started_{false};
int pipeRead_ = -1, pipeWrite_ = -1;

static_assert(std::atomic<unsigned>::is_always_lock_free, "the handler needs a lock-free count");

void poke() {
  const char byte = 0;
  // A full pipe already holds a pending wake-up.
  while (write(pipeWrite_, &byte, 1) < 0 && errno == EINTR) {
  }
}

// Until the pipe is readable or timeoutMs (-1: none) have passed; empties it.
void await(int timeoutMs) {
  pollfd fd = {pipeRead_, POLLIN, 0};
  if (poll(&fd, 1, timeoutMs) <= 0) return;
  char buf[64];
  while (read(pipeRead_, buf, sizeof buf) > 0) {
  }
}

plat::Ticks nowTicks() { return plat::monotonicTicks(-1, nullptr); }

void* watch(void*) {
  for (;;) {
    await(-1);
    const unsigned seen = signals_.load();
    if (answered_.load() >= seen) continue;
    const plat::Ticks deadline = nowTicks() + ui::TerminateWatchdog::kEndMs * plat::kTicksPerMs;
    for (;;) {
      if (answered_.load() >= seen) break;
      const plat::Ticks left = deadline - nowTicks();
      if (left <= 0) ui::TerminateWatchdog::endNow(ui::TerminateWatchdog::kSignalStatus);
      await(int((left + plat::kTicksPerMs - 1) / plat::kTicksPerMs));
    }
  }
  return nullptr;
}

}  // namespace

namespace ui {

void TerminateWatchdog::start() {
  if (started_.exchange(true)) return;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  pipeRead_ = fds[0];
  pipeWrite_ = fds[1];
  // The thread takes no signal: they stay the main thread's, also where the
  // main thread holds them for a while.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  pthread_create(&thread, &attr, watch, nullptr);
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void TerminateWatchdog::signalled() {
  if (pipeWrite_ < 0) return;
  signals_.fetch_add(1);
  poke();
}

void TerminateWatchdog::loopEnded() {
  answered_.store(signals_.load());
  if (pipeWrite_ >= 0) poke();
}

int TerminateWatchdog::endStatus(int status) {
  return answered_.load() < signals_.load() ? kSignalStatus : status;
}

void TerminateWatchdog::endNow(int status) {
  // Kept: the giving thread may outlive the wait, and the process ends anyway.
  struct Giving {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
  };
  Giving* giving = new Giving;
  try {
    std::thread([giving] {
      platform::XKeyboard::giveKeysBack();
      std::lock_guard<std::mutex> lock(giving->mutex);
      giving->finished = true;
      giving->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(giving->mutex);
    giving->done.wait_for(
        lock, std::chrono::milliseconds(platform::XKeyboard::kGiveBackMs + kGiveBackSlackMs),
        [giving] { return giving->finished; });
  } catch (...) {
    // No thread to give the keys back on: the end comes first.
  }
  _exit(status);
}

}  // namespace ui
