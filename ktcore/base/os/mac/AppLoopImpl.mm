#include "os/AppLoopImpl.h"

#include <CoreFoundation/CoreFoundation.h>

#include "io/IoRunLoopManager.h"

namespace os {

namespace {

// A stop ends only the innermost run of the run loop; the runs around a
// nested one are stopped in turn from a timer, which fires in every mode.
const int kRestopMs = 1;

// Made on first use; a constructor that throws leaves it to the next caller.
io::IoRunLoopManager& sharedRunLoopManager() {
  static io::IoRunLoopManager manager;
  return manager;
}

}  // namespace

AppLoopImpl::AppLoopImpl()
    : runLoopManager(&sharedRunLoopManager()), running_(false), restop_(this) {}

AppLoopImpl::~AppLoopImpl() {}

void AppLoopImpl::run() {
  running_ = true;
  try {
    CFRunLoopRun();
  } catch (...) {
    running_ = false;
    restop_.stop();
    throw;
  }
  running_ = false;
  restop_.stop();
}

void AppLoopImpl::stop() {
  CFRunLoopStop(CFRunLoopGetCurrent());
  if (running_ && !restop_.isRunning()) restop_.start(kRestopMs);
}

bool AppLoopImpl::timerFired(plat::Timer*) {
  CFRunLoopStop(CFRunLoopGetCurrent());
  return true;
}

}  // namespace os
