// A window manager's ping (_NET_WM_PING) sent to a window on an X display: its
// program answers once it has read the events that came before, so the answer
// tells that they have been handled.
#ifndef PLATFORM_PLATFORM_XPING_H
#define PLATFORM_PLATFORM_XPING_H

#include <vector>

struct _XDisplay;
union _XEvent;

namespace platform {

class XPing {
public:
  // Pings through display, which the caller keeps open.
  explicit XPing(_XDisplay* display);
  XPing(const XPing&) = delete;
  XPing& operator=(const XPing&) = delete;

  // Pings the window's program (sent with the display's next flush, which a wait
  // makes). The pings sent since the last wait are waited on together; the answer
  // to one sent before it no longer counts.
  void send(unsigned long window);
  // Waits up to ms for the answers to those pings; whileWaiting, when given, is
  // called between reads (for a program that is this process). The events the
  // display received meanwhile are dropped.
  bool answered(long long ms, void (*whileWaiting)() = nullptr);

  // For a caller that keeps pings outstanding and reads the display's events
  // itself: pings the window's program and returns the ping's serial, which its
  // answer carries (answerTo). Answers reach the display while it listens; post
  // starts that, and so does send.
  long post(unsigned long window);
  // The serial of the ping of this object that e answers, or 0.
  long answerTo(const _XEvent& e) const;
  // Ends the listening (answered does so too), so that events pile up no more.
  void stopListening();

private:
  _XDisplay* display_;
  unsigned long root_;
  unsigned long protocols_, ping_;
  long sent_;
  bool listening_ = false;  // on the root window, for answers
  std::vector<long> unanswered_;
};

}  // namespace platform

#endif
