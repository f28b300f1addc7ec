// A display of the test's own in front of a real one, as over a slow link or a
// remote session's forwarder: what the server sends reaches the client delayMs
// after it came, what the client sends goes on at once.
#ifndef TESTING_XCLIENT_DELAYINGDISPLAY_H
#define TESTING_XCLIENT_DELAYINGDISPLAY_H

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/xclient/SpareDisplay.h"
#include "xclient/StoppableThread.h"

namespace kttest {

class DelayingDisplay {
public:
  // target: ":M"; it is served at a spare number, ":N". Its thread serves
  // every client until the object goes.
  DelayingDisplay(const std::string& target, int delayMs);
  ~DelayingDisplay();
  DelayingDisplay(const DelayingDisplay&) = delete;
  DelayingDisplay& operator=(const DelayingDisplay&) = delete;

  // The name clients use, or empty when it does not serve.
  std::string display() const { return thread_.running() ? socket_->display() : ""; }

  // Until count clients in all have connected; false when exitFd became
  // readable or timeoutMs passed first.
  bool waitForClients(int count, int exitFd, int timeoutMs);

private:
  struct Link {
    int client, server;
    // What the server sent, each part with the time it is due at the client.
    std::deque<std::pair<double, std::string>> toClient;
  };

  void accept();
  void serve();

  std::unique_ptr<SpareDisplaySocket> socket_;
  const std::string target_;
  const int delayMs_;
  int accepted_[2] = {-1, -1};
  int clients_ = 0;
  std::vector<Link> links_;
  xclient::StoppableThread thread_;
};

}  // namespace kttest

#endif
