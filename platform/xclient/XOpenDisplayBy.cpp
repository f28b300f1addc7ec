/*
 * Runs XOpenDisplay on a detached thread and waits for it until a deadline. Under the mutex,
 * either the thread delivers the display first or the caller marks the open abandoned first, so
 * one side alone is left to close it.
 */
#include "xclient/XOpenDisplayBy.h"

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "xclient/WaitReady.h"

namespace xclient {

namespace {

// Shared by the caller and the thread that opens, whichever is last.
struct PendingOpen {
  std::mutex mutex;
  std::condition_variable opened;
  bool done = false;
  bool abandoned = false;
  Display* display = nullptr;
};

}  // namespace

Display* openDisplayBy(const char* name, double deadline) {
  std::shared_ptr<PendingOpen> pending = std::make_shared<PendingOpen>();
  const bool named = name != nullptr;
  // Copied for the thread, which may outlive the caller's string. A null name is remembered apart,
  // as it differs from an empty one.
  const std::string given = named ? name : "";
  try {
    std::thread([pending, named, given] {
      Display* display = XOpenDisplay(named ? given.c_str() : nullptr);
      std::lock_guard<std::mutex> lock(pending->mutex);
      if (pending->abandoned) {
        if (display) XCloseDisplay(display);
        return;
      }
      pending->display = display;
      pending->done = true;
      pending->opened.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  std::unique_lock<std::mutex> lock(pending->mutex);
  pending->opened.wait_for(lock, std::chrono::milliseconds(msLeft(deadline)),
                           [&] { return pending->done; });
  // The lock is held again after the wait, so the thread cannot deliver between this check and the
  // flag.
  if (!pending->done) pending->abandoned = true;
  return pending->display;
}

}  // namespace xclient
