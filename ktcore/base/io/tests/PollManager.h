// An FdManager served by poll(): each pass waits until an interested
// descriptor is readable and then dispatches.
#ifndef IO_TESTS_POLLMANAGER_H
#define IO_TESTS_POLLMANAGER_H

#include <poll.h>

#include <set>
#include <vector>

#include "io/FdManager.h"

namespace iotest {

class PollManager : public io::FdManager {
public:
  PollManager() : io::FdManager(true) {}

  // Waits for readiness (no time limit), then one dispatch pass.
  void serveReadable() {
    std::vector<pollfd> fds;
    std::vector<io::FdHandler*> hs;
    for (io::FdHandler* h : readers_) {
      fds.push_back(pollfd{h->fd, POLLIN, 0});
      hs.push_back(h);
    }
    if (poll(fds.data(), nfds_t(fds.size()), -1) <= 0) return;
    for (size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents & POLLIN) insertSorted(readReady, hs[i]);
    dispatch();
  }
  size_t interested() const { return readers_.size(); }

protected:
  bool updateInterest(io::FdHandler* h, bool read, bool, bool, bool, bool) override {
    if (read)
      readers_.insert(h);
    else
      readers_.erase(h);
    return true;
  }
  void handlerRemoved(io::FdHandler* h) override { readers_.erase(h); }

private:
  std::set<io::FdHandler*> readers_;
};

}  // namespace iotest

#endif
