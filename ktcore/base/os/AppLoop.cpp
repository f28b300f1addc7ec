#include "os/AppLoop.h"

#include "os/AppLoopImpl.h"
#include "plat/Assert.h"
#include "plat/LogSrc.h"

namespace os {

AppLoop* AppLoop::inst = nullptr;

AppLoop::AppLoop(std::unique_ptr<Impl> given)
    : impl(std::move(given)), exitCode(0), quitRequested(false), running(false) {
  PLAT_ASSERT(!inst);
  // The default implementation is made before inst is set: if making it
  // fails, no pointer to this half-built object is left behind.
  if (!impl) impl.reset(new AppLoopImpl);
  inst = this;
}

AppLoop::~AppLoop() {
  impl.reset();
  inst = nullptr;
}

int AppLoop::run() {
  plat::LogSrc::configure();
  bool isRunning = running;
  PLAT_ASSERT(!isRunning);
  running = true;
  if (!quitRequested) {
    try {
      impl->run();
    } catch (...) {
      running = false;
      throw;
    }
  }
  quitRequested = false;
  running = false;
  return exitCode;
}

void AppLoop::quit(int code) {
  PLAT_ASSERT(inst);
  inst->exitCode = code;
  inst->quitRequested = true;
  inst->impl->stop();
}

AppLoop& AppLoop::instance() {
  PLAT_ASSERT(inst);
  return *inst;
}

}  // namespace os
