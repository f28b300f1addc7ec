#include "ui/XDisplayHold.h"

#include <X11/Xlib.h>
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "plat/time.h"

namespace {

// A resetting server refuses for a moment; a display that no server answers
// on fails each try at once.
const int kPauseMs = 10;
// A try made just before the deadline still gets this long for its answer.
const int kLastTryMs = 1000;

plat::Ticks nowTicks() { return plat::monotonicTicks(-1, nullptr); }

// One XOpenDisplay, on a thread of its own: Xlib waits for the server's answer
// to the connection setup without a timeout. Once given up, the thread closes
// what it opens later.
struct Try {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool givenUp = false;
  Display* display = nullptr;
};

// The display; null when it refused, or (*silent then) when it took the
// connection and did not answer until the deadline.
Display* openBy(plat::Ticks deadline, bool* silent) {
  std::shared_ptr<Try> t = std::make_shared<Try>();
  {
    // The thread takes no signal: they stay the main thread's.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    bool started = true;
    try {
      std::thread([t] {
        Display* d = XOpenDisplay(nullptr);
        std::lock_guard<std::mutex> lock(t->mutex);
        if (t->givenUp) {
          if (d) XCloseDisplay(d);
          return;
        }
        t->display = d;
        t->finished = true;
        t->done.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      started = false;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    // Without a thread, unbounded as before.
    if (!started) return XOpenDisplay(nullptr);
  }
  const plat::Ticks left = deadline - nowTicks();
  std::unique_lock<std::mutex> lock(t->mutex);
  if (t->done.wait_for(lock, std::chrono::milliseconds(left / plat::kTicksPerMs),
                       [&t] { return t->finished; }))
    return t->display;
  t->givenUp = true;
  *silent = true;
  return nullptr;
}

}  // namespace

namespace ui {

XDisplayHold::XDisplayHold(int timeoutMs) : display_(nullptr) {
  const plat::Ticks deadline = nowTicks() + timeoutMs * plat::kTicksPerMs;
  bool silent = false;
  for (;;) {
    const plat::Ticks lastTry = nowTicks() + kLastTryMs * plat::kTicksPerMs;
    display_ = openBy(deadline > lastTry ? deadline : lastTry, &silent);
    if (display_ || silent || nowTicks() >= deadline) break;
    plat::sleepMs(kPauseMs);
  }
}

XDisplayHold::~XDisplayHold() {
  if (display_) XCloseDisplay(display_);
}

}  // namespace ui
