/*
 * Finds display numbers that nobody uses, holds one by creating its lock file, and listens there
 * on a socket file or on loopback TCP. SpareDisplaySocket owns the SpareDisplay whose number it
 * listens on, so the number stays taken as long as the socket does. Clients are then accepted one
 * at a time through nextClient, which can also watch a second descriptor.
 */
#include "testing/xclient/SpareDisplay.h"

#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "xclient/DisplayName.h"

namespace {

const char kSocketDir[] = "/tmp/.X11-unix/X";

std::string lockPath(int n) { return "/tmp/.X" + std::to_string(n) + "-lock"; }

int listenOn(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  // The address starts zeroed and its last byte is left alone, so the path stays null-terminated.
  memcpy(addr.sun_path, path.c_str(), std::min(path.size(), sizeof addr.sun_path - 1));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      chmod(path.c_str(), 0777) != 0 || listen(fd, SOMAXCONN) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

namespace kttest {

int spareDisplay(int first) {
  for (int n = first; n <= kLastSpareDisplay; ++n) {
    struct stat st;
    // The files are the cheap check. A server may still answer without them, for instance on an
    // abstract socket, so a number counts as spare only when opening it fails too.
    if (stat((kSocketDir + std::to_string(n)).c_str(), &st) == 0 ||
        stat(lockPath(n).c_str(), &st) == 0)
      continue;
    std::string name = ":" + std::to_string(n);
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return n;
    XCloseDisplay(display);
  }
  return -1;
}

SpareDisplay::SpareDisplay(int first) {
  // Another process may lock n between the search and the open below. The open then fails and the
  // search goes on from n + 1.
  for (int n = spareDisplay(first); n >= 0 && number_ < 0; n = spareDisplay(n + 1)) {
    std::string lock = lockPath(n);
    // O_EXCL makes creating the lock the test for it: of two processes that try, one succeeds.
    int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (fd < 0) continue;
    // The lock's format is the process id padded to ten characters and a newline: 1234 is written
    // after six spaces.
    dprintf(fd, "%10d\n", int(getpid()));
    close(fd);
    lock_ = lock;
    number_ = n;
  }
}

SpareDisplay::~SpareDisplay() {
  if (number_ >= 0) unlink(lock_.c_str());
}

std::string displaySocketPath(const std::string& display) {
  // The prefix already ends in X, so both ":900" and "900" give /tmp/.X11-unix/X900.
  return kSocketDir + (display.empty() || display[0] != ':' ? display : display.substr(1));
}

SpareDisplaySocket::SpareDisplaySocket(Transport transport) : spare_(new SpareDisplay) {
  if (spare_->number() < 0) return;
  if (transport == Tcp) {
    // Another program may listen on a spare number's port.
    while (spare_->number() >= 0 && !listenTcp(spare_->number()))
      spare_.reset(new SpareDisplay(spare_->number() + 1));
    return;
  }
  std::string path = displaySocketPath(std::to_string(spare_->number()));
  listen_ = listenOn(path);
  // Set only once listening, so the destructor removes no socket file that this object failed to
  // bind.
  if (listen_ >= 0) path_ = path;
}

bool SpareDisplaySocket::listenTcp(int number) {
  const xclient::DisplayName name(("localhost:" + std::to_string(number)).c_str());
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The connections of the one before on this port may linger.
  const int reuse = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(name.port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(fd, SOMAXCONN) != 0) {
    close(fd);
    return false;
  }
  listen_ = fd;
  tcpNumber_ = number;
  return true;
}

SpareDisplaySocket::~SpareDisplaySocket() {
  // This runs before the members are destroyed, so the socket file is gone before the lock frees
  // the number.
  if (listen_ >= 0) close(listen_);
  if (!path_.empty()) unlink(path_.c_str());
}

std::string SpareDisplaySocket::display() const {
  if (listen_ < 0) return "";
  if (tcpNumber_ >= 0) return "localhost:" + std::to_string(tcpNumber_);
  return ":" + std::to_string(spare_->number());
}

int SpareDisplaySocket::nextClient(int exitFd, int timeoutMs) {
  pollfd fds[] = {{listen_, POLLIN, 0}, {exitFd, POLLIN, 0}};
  if (poll(fds, exitFd < 0 ? 1 : 2, timeoutMs) <= 0) return -1;
  // A waiting client goes before exitFd when both are ready, so refuseUntil still counts it.
  if (fds[0].revents & POLLIN) return accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
  return kEnded;
}

}  // namespace kttest
