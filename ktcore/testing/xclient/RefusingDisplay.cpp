/*
 * Plays a display that turns clients away: it takes connections from its listening socket and
 * closes them unread, or keeps them open unanswered until the object goes.
 */
#include "testing/xclient/RefusingDisplay.h"

#include <stdio.h>
#include <unistd.h>

namespace kttest {

RefusingDisplay::~RefusingDisplay() {
  for (int fd : held_) close(fd);
}

bool RefusingDisplay::refuseFirst(const std::string& display, int timeoutMs) {
  int client = socket_.nextClient(-1, timeoutMs);
  if (client < 0) return false;
  std::string next = socket_.path() + ".next";
  // symlink fails where a file exists, so the link is made beside the socket file and renamed over
  // it in one step.
  bool ok = symlink(displaySocketPath(display).c_str(), next.c_str()) == 0 &&
            rename(next.c_str(), socket_.path().c_str()) == 0;
  close(client);
  return ok;
}

bool RefusingDisplay::holdNext(int timeoutMs) {
  int client = socket_.nextClient(-1, timeoutMs);
  if (client < 0) return false;
  held_.push_back(client);
  return true;
}

int RefusingDisplay::refuseUntil(int exitFd, int timeoutMs) {
  int refused = 0;
  for (;;) {
    int client = socket_.nextClient(exitFd, timeoutMs);
    if (client == SpareDisplaySocket::kEnded) return refused;
    if (client < 0) return -1;
    close(client);
    refused++;
  }
}

}  // namespace kttest
