/*
 * Owns a selection on its own connection and serves it from a thread. serve hands SelectionRequest
 * events to answer and the others to the sender, which carries on the transfers in parts. give
 * writes the value or starts a transfer, and its result is the property that answer names to the
 * requestor. The constructor finishes its Xlib calls before the thread starts.
 */
#include "xclient/XSelectionOffer.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>

#include "xclient/Clock.h"
#include "xclient/WaitReady.h"
#include "xclient/XOpenDisplayBy.h"
#include "xclient/XSelectionAnswer.h"
#include "xclient/XSelectionSender.h"

namespace xclient {

namespace {

const int kFormat32 = 32;
const unsigned char kFirstBeyondAscii = 0x80;

bool ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < kFirstBeyondAscii; });
}

}  // namespace

XSelectionOffer::XSelectionOffer(const char* display, const char* selection, const Text& text,
                                 double deadline)
    : text_(text) {
  display_ = openDisplayBy(display, deadline);
  if (!display_) return;
  sender_.reset(new XSelectionSender(display_));
  selection_ = XInternAtom(display_, selection, False);
  targets_ = XInternAtom(display_, "TARGETS", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, selection_, window_, CurrentTime);
  // Without ownership no thread starts: offered() is false then, though window_ is set.
  if (XGetSelectionOwner(display_, selection_) != window_) return;
  thread_.start([this] { serve(); });
}

XSelectionOffer::~XSelectionOffer() {
  // First, because the thread uses sender_ and display_ until it is joined.
  thread_.stop();
  // The selection goes with the window.
  sender_.reset();
  if (display_) XCloseDisplay(display_);
}

std::vector<unsigned long> XSelectionOffer::readers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return readers_;
}

void XSelectionOffer::serve() {
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest) {
        answer(event);
      } else {
        sender_->handle(event);
      }
    }
    double due = sender_->expire(nowMs());
    // Events may have entered Xlib's queue since the loop above, and poll, which sees only the
    // socket, would sleep on them.
    if (XPending(display_) > 0) continue;
    pollfd fds[] = {{ConnectionNumber(display_), POLLIN, 0}, {thread_.stopFd(), POLLIN, 0}};
    // A due of 0 means that no transfer is open, so the wait has no limit. Otherwise it ends in
    // time for expire to drop the next idle one.
    if (poll(fds, 2, due == 0 ? -1 : msLeft(due)) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
  }
}

void XSelectionOffer::answer(const XEvent& event) {
  const XSelectionRequestEvent& r = event.xselectionrequest;
  // A transfer there before would write its parts into this answer.
  sender_->forget(r.requestor, r.property != None ? r.property : r.target);
  // give runs before the notification goes out, since the requestor reads the property once it is
  // told.
  answerSelectionRequest(display_, r, r.selection == selection_ ? give(event) : None);
  XFlush(display_);
}

unsigned long XSelectionOffer::give(const XEvent& event) {
  const XSelectionRequestEvent& r = event.xselectionrequest;
  {
    // A reader is listed before its target is judged, so a refused one is listed too. The lock
    // ends before text_ is called, so that callback can use readers().
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(readers_.begin(), readers_.end(), r.requestor) == readers_.end())
      readers_.push_back(r.requestor);
  }
  // Clients of before ICCCM name no property: the target is one then.
  Atom property = r.property != None ? r.property : r.target;
  // Asked for on each request, TARGETS included, since the text decides whether STRING is offered.
  const std::string text = text_(r.requestor);
  if (r.target == targets_) {
    Atom offered[] = {targets_, utf8_, XA_STRING};
    // XA_STRING stands last, so a count of 2 instead of 3 leaves it out for a text beyond ASCII.
    int count = sizeof offered / sizeof offered[0] - (ascii(text) ? 0 : 1);
    XChangeProperty(display_, r.requestor, property, XA_ATOM, kFormat32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), count);
    return property;
  }
  if (r.target != utf8_ && !(r.target == XA_STRING && ascii(text))) return None;
  sender_->put(r.requestor, property, r.target, text);
  return property;
}

}  // namespace xclient
