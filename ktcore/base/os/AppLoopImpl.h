// The default loop: the main thread's CoreFoundation run loop, with the
// process-wide IoRunLoopManager that makes timers fire while it runs.
#ifndef OS_APPLOOPIMPL_H
#define OS_APPLOOPIMPL_H

#include "os/AppLoop.h"
#include "os/AutoreleasePool.h"

namespace io {
class IoRunLoopManager;
}

namespace os {

class AppLoopImpl : public AppLoop::Impl {
public:
  // The first one made (on the main thread) creates the shared run-loop
  // manager, which lives until exit.
  AppLoopImpl();
  ~AppLoopImpl() override;

  void run() override;
  // Stops the calling thread's run loop.
  void stop() override;

  io::IoRunLoopManager* getRunLoopManager() const { return runLoopManager; }

protected:
  AutoreleasePool pool;
  io::IoRunLoopManager* runLoopManager;
};

}  // namespace os

#endif
