// The default loop: the main thread's CoreFoundation run loop, with the
// process-wide IoRunLoopManager that makes timers fire while it runs.
#ifndef OS_APPLOOPIMPL_H
#define OS_APPLOOPIMPL_H

#include "os/AppLoop.h"
#include "os/AutoreleasePool.h"
#include "plat/Timer.h"

namespace io {
class IoRunLoopManager;
}

namespace os {

class AppLoopImpl : public AppLoop::Impl, private plat::Timer::Callback {
public:
  // The first one made (on the main thread) creates the shared run-loop
  // manager, which lives until exit.
  AppLoopImpl();
  ~AppLoopImpl() override;

  void run() override;
  // Stops the calling thread's run loop. Called inside a nested run (a modal
  // run from a timer, say) it stops that one and then each run around it,
  // until run returns.
  void stop() override;

  io::IoRunLoopManager* getRunLoopManager() const { return runLoopManager; }

protected:
  AutoreleasePool pool;
  io::IoRunLoopManager* runLoopManager;

private:
  bool timerFired(plat::Timer* timer) override;

  bool running_;
  plat::Timer restop_;  // runs while a stop has not yet ended run
};

}  // namespace os

#endif
