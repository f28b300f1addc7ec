#include "platform/XPing.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "xclient/Clock.h"

namespace platform {

using xclient::nowMs;

namespace {

const int kPollMs = 10;
// A serial travels as a 32-bit number. Every program that listens on the root
// window sees every answer, so each object starts its serials at a place of its
// own, far from those of the other pingers on the display.
const long kSerialSpan = 0x7fffffffL;
const unsigned long kSerialMix = 2654435761UL;

long firstSerial(const void* self) {
  unsigned long mix =
      (unsigned long)getpid() * kSerialMix ^ (unsigned long)(nowMs() * 1000) ^ (unsigned long)self;
  return long(mix % (unsigned long)kSerialSpan);
}

}  // namespace

XPing::XPing(Display* display)
    : display_(display),
      root_(DefaultRootWindow(display)),
      protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
      ping_(XInternAtom(display, "_NET_WM_PING", False)),
      sent_(firstSerial(this)) {}

long XPing::post(unsigned long window) {
  // The answer goes to the root window, for those that watch its substructure.
  XSelectInput(display_, root_, SubstructureNotifyMask);
  if (++sent_ >= kSerialSpan) sent_ = 1;
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = protocols_;
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(ping_);
  e.xclient.data.l[1] = sent_;
  e.xclient.data.l[2] = long(window);
  XSendEvent(display_, window, False, NoEventMask, &e);
  XFlush(display_);
  return sent_;
}

long XPing::answerTo(const XEvent& e) const {
  if (e.type != ClientMessage || e.xclient.message_type != protocols_ ||
      Atom(e.xclient.data.l[0]) != ping_)
    return 0;
  return e.xclient.data.l[1];
}

void XPing::send(unsigned long window) { unanswered_.push_back(post(window)); }

bool XPing::answered(long long ms, void (*whileWaiting)()) {
  long long end = nowMs() + ms;
  for (;;) {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (long serial = answerTo(e))
        unanswered_.erase(std::remove(unanswered_.begin(), unanswered_.end(), serial),
                          unanswered_.end());
    }
    long long left = end - nowMs();
    if (unanswered_.empty() || left <= 0) break;
    if (whileWaiting) whileWaiting();
    pollfd p = {ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, int(std::min<long long>(left, kPollMs)));
  }
  stopListening();
  XEvent dropped;
  while (XPending(display_)) XNextEvent(display_, &dropped);
  bool answer = unanswered_.empty();
  unanswered_.clear();
  return answer;
}

void XPing::stopListening() {
  // Nothing more piles up unread on the display meanwhile.
  XSelectInput(display_, root_, NoEventMask);
  XSync(display_, False);
}

}  // namespace platform
