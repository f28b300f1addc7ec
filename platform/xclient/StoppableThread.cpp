#include "xclient/StoppableThread.h"

#include <fcntl.h>
#include <unistd.h>

namespace xclient {

StoppableThread::~StoppableThread() { stop(); }

bool StoppableThread::start(const std::function<void()>& body) {
  if (running() || pipe2(stop_, O_CLOEXEC) != 0) return false;
  thread_ = std::thread(body);
  return true;
}

void StoppableThread::stop() {
  // Closing the write end is the word: the read end then polls as hung up. A
  // write could fail and leave the body waiting, and the join with it.
  if (stop_[1] >= 0) close(stop_[1]);
  stop_[1] = -1;
  if (thread_.joinable()) thread_.join();
  if (stop_[0] >= 0) close(stop_[0]);
  stop_[0] = -1;
}

}  // namespace xclient
