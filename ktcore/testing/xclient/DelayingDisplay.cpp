/*
 * Relays bytes between X clients and the real server on one thread, which alone touches links_.
 * The serve loop polls the stop descriptor, the listening socket and both ends of the links, sends
 * client data on directly and queues server data with a due time. Accepted clients are reported
 * through the pipe accepted_, which waitForClients reads on the caller's thread, so clients_ needs
 * no lock.
 */
#include "testing/xclient/DelayingDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "xclient/Clock.h"

namespace {

// False once either side has closed.
bool pass(int from, std::string* out) {
  char buf[65536];
  ssize_t n = read(from, buf, sizeof buf);
  if (n <= 0) return false;
  out->assign(buf, size_t(n));
  return true;
}

// send may take only part of the data, hence the loop; MSG_NOSIGNAL turns a closed peer into an
// error instead of a SIGPIPE that would end the test.
bool sendAll(int to, const std::string& data) {
  for (size_t sent = 0; sent < data.size();) {
    ssize_t n = send(to, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

}  // namespace

namespace kttest {

DelayingDisplay::DelayingDisplay(const std::string& target, int delayMs)
    : socket_(new SpareDisplaySocket()), target_(displaySocketPath(target)), delayMs_(delayMs) {
  // On failure the thread is not started, which leaves display() empty.
  if (socket_->fd() < 0 || pipe2(accepted_, O_CLOEXEC) != 0) return;
  thread_.start([this] { serve(); });
}

DelayingDisplay::~DelayingDisplay() {
  // The thread must end before the pipe closes, as accept writes to it.
  thread_.stop();
  for (int fd : accepted_)
    if (fd >= 0) close(fd);
}

bool DelayingDisplay::waitForClients(int count, int exitFd, int timeoutMs) {
  const double deadline = xclient::nowMs() + timeoutMs;
  // The count lasts across calls: after a call that saw 1 client, a count of 2 waits for one more.
  while (clients_ < count) {
    pollfd fds[] = {{accepted_[0], POLLIN, 0}, {exitFd, POLLIN, 0}};
    const double left = deadline - xclient::nowMs();
    if (left <= 0 || poll(fds, 2, int(left) + 1) <= 0 || !(fds[0].revents & POLLIN)) return false;
    char byte;
    if (read(accepted_[0], &byte, 1) == 1) clients_++;
  }
  return true;
}

void DelayingDisplay::accept() {
  int client = socket_->nextClient(-1, 0);
  if (client < 0) return;
  int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  // Copying at most one byte less than the zeroed array holds keeps the path terminated.
  memcpy(addr.sun_path, target_.c_str(), std::min(target_.size(), sizeof addr.sun_path - 1));
  if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(client);
    if (server >= 0) close(server);
    return;
  }
  links_.push_back(Link{client, server, {}});
  const char byte = 0;
  if (write(accepted_[1], &byte, 1) != 1) return;
}

void DelayingDisplay::serve() {
  for (;;) {
    std::vector<pollfd> fds = {{thread_.stopFd(), POLLIN, 0}, {socket_->fd(), POLLIN, 0}};
    double due = -1;
    for (const Link& l : links_) {
      fds.push_back({l.client, POLLIN, 0});
      fds.push_back({l.server, POLLIN, 0});
      if (!l.toClient.empty() && (due < 0 || l.toClient.front().first < due))
        due = l.toClient.front().first;
    }
    // Sleeps until the earliest part is due, rounded up so that poll does not spin on a fraction:
    // 30.4 ms left gives 31. With nothing queued, -1 waits for a descriptor alone.
    const int timeout = due < 0 ? -1 : std::max(0, int(due - xclient::nowMs()) + 1);
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) accept();
    const double now = xclient::nowMs();
    // Link i had its descriptors at f and f + 1 when poll ran. Erasing a link keeps i but still
    // advances f: after the second of three goes, i stays 1 and f moves from 4 to 6, the third's
    // place. A link just accepted lies beyond fds and waits for the next round.
    for (size_t i = 0, f = 2; i < links_.size(); f += 2) {
      Link& l = links_[i];
      std::string data;
      bool open = true;
      if (f < fds.size() && (fds[f].revents & (POLLIN | POLLHUP | POLLERR)))
        open = pass(l.client, &data) && sendAll(l.server, data);
      if (open && f + 1 < fds.size() && (fds[f + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
        open = pass(l.server, &data);
        if (open) l.toClient.emplace_back(now + delayMs_, data);
      }
      // The delay is constant, so the queue is in due order and checking its front is enough.
      while (open && !l.toClient.empty() && l.toClient.front().first <= now) {
        open = sendAll(l.client, l.toClient.front().second);
        l.toClient.pop_front();
      }
      if (open) {
        i++;
        continue;
      }
      close(l.client);
      close(l.server);
      links_.erase(links_.begin() + long(i));
    }
  }
  for (const Link& l : links_) {
    close(l.client);
    close(l.server);
  }
}

}  // namespace kttest
