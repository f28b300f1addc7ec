// The process's main event loop: one object runs it, and any code on the
// loop's thread ends it with an exit code through quit.
#ifndef OS_APPLOOP_H
#define OS_APPLOOP_H

#include <memory>

namespace os {

class AppLoop {
public:
  // Runs and stops the platform's loop.
  class Impl {
  public:
    // Runs the loop on the calling thread until it is stopped.
    virtual void run() = 0;
    // Makes the running loop return, also when called inside a nested run
    // of the platform's loop; may be called while it does not run.
    virtual void stop() = 0;
    virtual ~Impl() {}
  };

  // Takes impl over; without one the default AppLoopImpl is made.
  explicit AppLoop(std::unique_ptr<Impl> impl = nullptr);
  virtual ~AppLoop();
  AppLoop(const AppLoop&) = delete;
  AppLoop& operator=(const AppLoop&) = delete;

  // Marks logging configured, runs the loop, returns the code given to quit.
  // A quit made before run makes it return at once.
  int run();
  static void quit(int exitCode);
  static AppLoop& instance();
  // The loop, or null while none exists (instance() fails its check then).
  static AppLoop* current() { return inst; }

  // Set by quit until run returns.
  bool isQuitRequested() const { return quitRequested; }

  bool isRunning() const { return running; }
  Impl* getImpl() const { return impl.get(); }

private:
  std::unique_ptr<Impl> impl;
  int exitCode;
  bool quitRequested;
  bool running;

  static AppLoop* inst;
};

}  // namespace os

#endif
