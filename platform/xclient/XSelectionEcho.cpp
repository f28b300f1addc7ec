/*
 * Owns a selection on a private connection and answers each UTF8_STRING request for it with a
 * random token and the asking window's id. The constructor finishes its Xlib calls before it
 * starts the serving thread, which then uses the connection until the destructor wakes it through
 * a pipe and joins it. requestor reverses such an answer: it checks the token and parses the id.
 */
#include "xclient/XSelectionEcho.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "xclient/XSelectionAnswer.h"

namespace xclient {

namespace {

const int kFormat8 = 8, kFormat32 = 32;
const int kTokenWords = 4;
const int kIdDigits = 32;

// Unguessable by another client, which could otherwise answer as this offer.
std::string newToken() {
  std::random_device random;
  std::string token;
  char word[kIdDigits];
  for (int i = 0; i < kTokenWords; ++i) {
    // Eight digits a word, so the token has 4 * 8 = 32 characters.
    snprintf(word, sizeof word, "%08x", unsigned(random()));
    token += word;
  }
  return token;
}

}  // namespace

XSelectionEcho::XSelectionEcho(const char* selection) : token_(newToken()) {
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  selection_ = XInternAtom(display_, selection, False);
  targets_ = XInternAtom(display_, "TARGETS", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, selection_, window_, CurrentTime);
  // When the selection was not gained or the pipe cannot be made, no thread starts and offered()
  // stays false.
  if (XGetSelectionOwner(display_, selection_) != window_ || pipe2(stop_, O_CLOEXEC) != 0) return;
  thread_ = std::thread([this] { serve(); });
}

XSelectionEcho::~XSelectionEcho() {
  if (thread_.joinable()) {
    // The byte makes the pipe readable, which ends a poll that has no timeout; the join would
    // otherwise hang.
    const char byte = 0;
    while (write(stop_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int fd : stop_)
    if (fd >= 0) close(fd);
  // The selection goes with the window.
  if (display_) XCloseDisplay(display_);
}

unsigned long XSelectionEcho::requestor(const std::string& text) const {
  // The token alone carries no id, hence <= and not <.
  if (text.size() <= token_.size() || text.compare(0, token_.size(), token_) != 0) return 0;
  const char* id = text.c_str() + token_.size();
  char* end = nullptr;
  // Base 0 reads the 0x form that answer writes, and strtoul skips the space before it: "
  // 0x1e00007" gives 0x1e00007. Anything after the digits makes the result 0.
  unsigned long window = strtoul(id, &end, 0);
  return end != id && *end == '\0' ? window : 0;
}

void XSelectionEcho::serve() {
  for (;;) {
    // Xlib may already hold events in its queue, which poll on the socket would not show, so the
    // queue is emptied first.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == SelectionRequest) answer(event);
    }
    pollfd fds[] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
  }
}

void XSelectionEcho::answer(const XEvent& event) {
  const XSelectionRequestEvent& r = event.xselectionrequest;
  Atom property = r.property != None ? r.property : r.target;
  if (r.selection != selection_) {
    property = None;
  } else if (r.target == targets_) {
    Atom offered[] = {targets_, utf8_};
    // Xlib takes format 32 data as an array of long, the size of an Atom, even where long has 64
    // bits.
    XChangeProperty(display_, r.requestor, property, XA_ATOM, kFormat32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), sizeof offered / sizeof offered[0]);
  } else if (r.target == utf8_) {
    char id[kIdDigits];
    snprintf(id, sizeof id, " 0x%lx", r.requestor);
    std::string text = token_ + id;
    XChangeProperty(display_, r.requestor, property, utf8_, kFormat8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  } else {
    property = None;
  }
  answerSelectionRequest(display_, r, property);
  XFlush(display_);
}

}  // namespace xclient
