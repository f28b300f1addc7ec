#include "platform/XPing.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"

namespace platform {

namespace {

const int kPollMs = 10;

}  // namespace

XPing::XPing(Display* display)
    : display_(display),
      root_(DefaultRootWindow(display)),
      protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
      ping_(XInternAtom(display, "_NET_WM_PING", False)) {}

void XPing::send(unsigned long window) {
  // The answer goes to the root window, for those that watch its substructure.
  XSelectInput(display_, root_, SubstructureNotifyMask);
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = protocols_;
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(ping_);
  e.xclient.data.l[1] = ++sent_;
  unanswered_.push_back(sent_);
  e.xclient.data.l[2] = long(window);
  XSendEvent(display_, window, False, NoEventMask, &e);
  XFlush(display_);
}

bool XPing::answered(long long ms, void (*whileWaiting)()) {
  long long end = nowMs() + ms;
  for (;;) {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == ClientMessage && e.xclient.message_type == protocols_ &&
          Atom(e.xclient.data.l[0]) == ping_)
        unanswered_.erase(std::remove(unanswered_.begin(), unanswered_.end(), e.xclient.data.l[1]),
                          unanswered_.end());
    }
    long long left = end - nowMs();
    if (unanswered_.empty() || left <= 0) break;
    if (whileWaiting) whileWaiting();
    pollfd p = {ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, int(std::min<long long>(left, kPollMs)));
  }
  // Nothing more piles up unread on the display meanwhile.
  XSelectInput(display_, root_, NoEventMask);
  XSync(display_, False);
  XEvent dropped;
  while (XPending(display_)) XNextEvent(display_, &dropped);
  bool answer = unanswered_.empty();
  unanswered_.clear();
  return answer;
}

}  // namespace platform
