#include "ui/TerminateWatchdog.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/XKeyboard.h"
#include "ui/ClipboardHandOver.h"
#include "xclient/Clock.h"

namespace {

// Beyond the keyboard's own bound for giving its keys back: its last round trips.
const int kGiveBackSlackMs = 1000;
// The quit's own steps after its loop, around the hand-over: closing the window
// and the hand-over's display connection.
const int kQuitStepsMs = 500;
const long kUsPerMs = 1000, kMsPerS = 1000;

// Constant-initialised: the handlers and the thread may use them before any
// initialiser has run. Times in whole milliseconds of xclient::nowMs.
const long long kNever = ui::TerminateWatchdog::kNever;
// When the first terminate signal came. A signal is never answered: once one
// has come the process is ending, and every step from there on is bounded.
std::atomic<long long> signalledAt_{kNever};
// When the loop ended.
std::atomic<long long> quitSince_{kNever};
std::atomic<bool> started_{false};
std::atomic<bool> threadStarted_{false};
int pipeRead_ = -1, pipeWrite_ = -1;

static_assert(std::atomic<long long>::is_always_lock_free, "the handler needs a lock-free time");

long long nowMs() { return (long long)xclient::nowMs(); }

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

bool signalCame() { return signalledAt_.load() != kNever; }

// Sets the first time only (async-signal-safe: a lock-free exchange).
void markOnce(std::atomic<long long>& at) {
  long long never = kNever;
  at.compare_exchange_strong(never, nowMs());
}

// When a signal ends the process, as the times stand now.
long long endsAt() {
  return ui::TerminateWatchdog::deadline(signalledAt_.load(), quitSince_.load());
}

// The timer's signal in ms (async-signal-safe; setitimer is a plain system call).
void armTimer(long long ms) {
  itimerval timer = {};
  if (ms < 1) ms = 1;
  timer.it_value.tv_sec = time_t(ms / kMsPerS);
  timer.it_value.tv_usec = suseconds_t((ms % kMsPerS) * kUsPerMs);
  setitimer(ITIMER_REAL, &timer, nullptr);
}

// Before the thread runs, the window is not up and nothing has been typed: no
// key to give back, so the handler ends the process itself.
void onTimer(int) {
  const int saved = errno;
  if (signalCame()) {
    const long long left = endsAt() - nowMs();
    if (left > 0)
      armTimer(left);
    else if (threadStarted_.load())
      poke();
    else
      _exit(ui::TerminateWatchdog::kSignalStatus);
  }
  errno = saved;
}

void* watch(void*) {
  for (;;) {
    await(-1);
    while (signalCame()) {
      const long long left = endsAt() - nowMs();
      if (left <= 0) ui::TerminateWatchdog::endNow(ui::TerminateWatchdog::kSignalStatus);
      await(int(left));
    }
  }
  return nullptr;
}

}  // namespace

namespace ui {

const int TerminateWatchdog::kQuitMs = kClipboardHandOverMs + kQuitStepsMs;

long long TerminateWatchdog::deadline(long long signalledAt, long long loopEndedAt) {
  const long long at = signalledAt + kEndMs;
  if (loopEndedAt != kNever && loopEndedAt + kQuitMs > at) return loopEndedAt + kQuitMs;
  return at;
}

void TerminateWatchdog::start() {
  if (started_.exchange(true)) return;
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  pipeRead_ = fds[0];
  pipeWrite_ = fds[1];
  struct sigaction action = {};
  action.sa_handler = onTimer;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
}

void TerminateWatchdog::startThread() {
  if (pipeRead_ < 0 || threadStarted_.load()) return;
  // The thread takes no signal: they stay the main thread's.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const bool made = pthread_create(&thread, &attr, watch, nullptr) == 0;
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // Without a thread the timer stays the bound.
  if (!made) return;
  threadStarted_.store(true);
  // A signal that came before has its timer, which now hands over to the thread.
  poke();
}

void TerminateWatchdog::signalled() {
  if (pipeWrite_ < 0) return;
  markOnce(signalledAt_);
  if (threadStarted_.load()) {
    poke();
    return;
  }
  itimerval armed;
  getitimer(ITIMER_REAL, &armed);
  if (!armed.it_value.tv_sec && !armed.it_value.tv_usec) armTimer(endsAt() - nowMs());
}

void TerminateWatchdog::loopEnded() {
  markOnce(quitSince_);
  if (pipeWrite_ >= 0) poke();
}

int TerminateWatchdog::endStatus(int status) { return signalCame() ? kSignalStatus : status; }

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
        lock, std::chrono::milliseconds(platform::keymodel::kGiveBackMs + kGiveBackSlackMs),
        [giving] { return giving->finished; });
  } catch (...) {
    // No thread to give the keys back on: the end comes first.
  }
  _exit(status);
}

}  // namespace ui
