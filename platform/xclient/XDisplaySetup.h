// A connection to an X display made by hand, up to the server's answer to its
// setup: Xlib waits for that answer without a bound, and on a slow display a
// bound on the whole of XOpenDisplay gives up a server that still answers.
#ifndef XCLIENT_XDISPLAYSETUP_H
#define XCLIENT_XDISPLAYSETUP_H

#include "xclient/RefusedDisplay.h"

namespace xclient {

// A display that sends nothing for this long has stopped answering.
const int kSilentForMs = 3000;

class XDisplaySetup {
public:
  // silentForMs: the silence that gives a display up (a test's own, shorter).
  explicit XDisplaySetup(int silentForMs = kSilentForMs) : silentForMs_(silentForMs) {}
  ~XDisplaySetup();
  XDisplaySetup(const XDisplaySetup&) = delete;
  XDisplaySetup& operator=(const XDisplaySetup&) = delete;

  // Whether connect can reach the display that name (as in DISPLAY) names: a
  // local or TCP one as DisplayName reads it.
  static bool understands(const char* name);

  // One try: Opened once the server has accepted the setup and sent all of its
  // answer (the connection is then held until the object goes); Refused when it
  // refused the connection or closed or failed the setup; GivenUp when it sent
  // no byte for silentForMs. A signal meanwhile does not end the wait.
  DisplayTry connect(const char* name);

private:
  void close();

  int silentForMs_;
  int fd_ = -1;
};

}  // namespace xclient

#endif
