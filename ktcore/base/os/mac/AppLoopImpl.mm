#include "os/AppLoopImpl.h"

#include <CoreFoundation/CoreFoundation.h>

#include "io/IoRunLoopManager.h"

namespace os {

namespace {

// Made on first use; a constructor that throws leaves it to the next caller.
io::IoRunLoopManager& sharedRunLoopManager() {
  static io::IoRunLoopManager manager;
  return manager;
}

}  // namespace

AppLoopImpl::AppLoopImpl() : runLoopManager(&sharedRunLoopManager()) {}

AppLoopImpl::~AppLoopImpl() {}

void AppLoopImpl::run() {
  CFRunLoopRun();
}

void AppLoopImpl::stop() {
  CFRunLoopStop(CFRunLoopGetCurrent());
}

}  // namespace os
