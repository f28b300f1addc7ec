#include "platform/XPing.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "xclient/Clock.h"
#include "xclient/XWait.h"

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
  if (!listening_) XSelectInput(display_, root_, SubstructureNotifyMask);
  listening_ = true;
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
  xclient::waitOnDisplay(
      display_, nowMs() + double(ms),
      [&] {
        while (XQLength(display_)) {
          XEvent e;
          XNextEvent(display_, &e);
          if (long serial = answerTo(e))
            unanswered_.erase(std::remove(unanswered_.begin(), unanswered_.end(), serial),
                              unanswered_.end());
        }
        if (unanswered_.empty()) return true;
        if (whileWaiting) whileWaiting();
        return false;
      },
      kPollMs);
  stopListening();
  XEvent dropped;
  while (XPending(display_)) XNextEvent(display_, &dropped);
  bool answer = unanswered_.empty();
  unanswered_.clear();
  return answer;
}

void XPing::stopListening() {
  // Nothing more piles up unread on the display meanwhile; what is on its way
  // still comes, and is read as any event is.
  if (listening_) XSelectInput(display_, root_, NoEventMask);
  listening_ = false;
}

}  // namespace platform
