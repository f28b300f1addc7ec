// A thread that serves until it is told to stop, through a pipe that its body
// polls beside what it waits on: the one such thread of the tree, always joined.
#ifndef XCLIENT_STOPPABLETHREAD_H
#define XCLIENT_STOPPABLETHREAD_H

#include <functional>
#include <thread>

namespace xclient {

class StoppableThread {
public:
  StoppableThread() = default;
  // Stops the thread and waits for it.
  ~StoppableThread();
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;

  // Makes the stop pipe and runs body on a thread of its own, once; false
  // (nothing runs) when the pipe cannot be made.
  bool start(const std::function<void()>& body);
  bool running() const { return thread_.joinable(); }
  // Readable (POLLIN or POLLHUP) once stop has begun: the body then returns.
  int stopFd() const { return stop_[0]; }
  // Tells the body to stop and waits until it has returned.
  void stop();

private:
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace xclient

#endif
