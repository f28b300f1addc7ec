// A display of the test's own that refuses clients as an X server does while it
// resets (it accepts a connection and closes it unread), or one that hangs (it
// accepts and never answers).
#ifndef TESTING_XCLIENT_REFUSINGDISPLAY_H
#define TESTING_XCLIENT_REFUSINGDISPLAY_H

#include <string>
#include <vector>

#include "testing/xclient/SpareDisplay.h"

namespace kttest {

class RefusingDisplay {
public:
  explicit RefusingDisplay(SpareDisplaySocket::Transport transport = SpareDisplaySocket::Local)
      : socket_(transport) {}
  ~RefusingDisplay();
  RefusingDisplay(const RefusingDisplay&) = delete;
  RefusingDisplay& operator=(const RefusingDisplay&) = delete;

  std::string display() const { return socket_.display(); }

  // Takes the first client, points the display's socket file at the server of
  // display (":M") and only then closes that client, so that the next
  // connection reaches the server. False when no client came in time.
  bool refuseFirst(const std::string& display, int timeoutMs);
  // Takes the next client and never answers it (it is closed with the object);
  // false when none came in time.
  bool holdNext(int timeoutMs);
  // Refuses every client until exitFd is readable: the count refused, or -1
  // when timeoutMs passed first.
  int refuseUntil(int exitFd, int timeoutMs);

private:
  SpareDisplaySocket socket_;
  std::vector<int> held_;
};

}  // namespace kttest

#endif
