#include "xclient/XSelectionOffer.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>

#include "xclient/XSelectionAnswer.h"

namespace xclient {

namespace {

const int kFormat8 = 8, kFormat32 = 32;
const unsigned char kFirstBeyondAscii = 0x80;

bool ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < kFirstBeyondAscii; });
}

}  // namespace

XSelectionOffer::XSelectionOffer(const char* display, const char* selection, const Text& text)
    : text_(text) {
  display_ = XOpenDisplay(display);
  if (!display_) return;
  selection_ = XInternAtom(display_, selection, False);
  targets_ = XInternAtom(display_, "TARGETS", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, selection_, window_, CurrentTime);
  if (XGetSelectionOwner(display_, selection_) != window_) return;
  thread_.start([this] { serve(); });
}

XSelectionOffer::~XSelectionOffer() {
  thread_.stop();
  // The selection goes with the window.
  if (display_) XCloseDisplay(display_);
}

void XSelectionOffer::serve() {
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest) answer(event);
    }
    pollfd fds[] = {{ConnectionNumber(display_), POLLIN, 0}, {thread_.stopFd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
  }
}

void XSelectionOffer::answer(const XEvent& event) {
  const XSelectionRequestEvent& r = event.xselectionrequest;
  // Clients of before ICCCM name no property: the target is one then.
  Atom property = r.property != None ? r.property : r.target;
  std::string text = r.selection == selection_ ? text_(r.requestor) : "";
  if (r.selection != selection_) {
    property = None;
  } else if (r.target == targets_) {
    Atom offered[] = {targets_, utf8_, XA_STRING};
    int count = sizeof offered / sizeof offered[0] - (ascii(text) ? 0 : 1);
    XChangeProperty(display_, r.requestor, property, XA_ATOM, kFormat32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), count);
  } else if (r.target == utf8_ || (r.target == XA_STRING && ascii(text))) {
    XChangeProperty(display_, r.requestor, property, r.target, kFormat8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  } else {
    property = None;
  }
  answerSelectionRequest(display_, r, property);
  XFlush(display_);
}

}  // namespace xclient
