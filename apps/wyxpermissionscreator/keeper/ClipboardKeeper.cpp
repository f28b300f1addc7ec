#include "ClipboardKeeper.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <climits>
#include <vector>

#include "platform/Clock.h"

namespace wyxclipboard {

namespace {

// How long the owner may take to hand over its text (or a part of it).
const int kReadMs = 5000;
const long kWholeProperty = LONG_MAX / 4;
const int kFormat8 = 8, kFormat32 = 32;
// Room for the request's own header within the server's largest request.
const long kRequestHeaderBytes = 64;

}  // namespace

ClipboardKeeper::ClipboardKeeper(Display* display)
    : display_(display),
      clipboard_(XInternAtom(display, "CLIPBOARD", False)),
      targets_(XInternAtom(display, "TARGETS", False)),
      timestamp_(XInternAtom(display, "TIMESTAMP", False)),
      utf8_(XInternAtom(display, "UTF8_STRING", False)),
      string_(XA_STRING),
      text_(XInternAtom(display, "TEXT", False)),
      property_(XInternAtom(display, "WYX_CLIPBOARD", False)) {}

ClipboardKeeper::~ClipboardKeeper() { XCloseDisplay(display_); }

bool ClipboardKeeper::take(unsigned long owner) {
  int error = 0;
  if (!XFixesQueryExtension(display_, &fixesEvent_, &error)) return false;
  Window root = DefaultRootWindow(display_);
  window_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display_, window_, PropertyChangeMask);
  // From here on every change of owner is reported, those made while the
  // text is read among them.
  XFixesSelectSelectionInput(display_, root, clipboard_,
                             XFixesSetSelectionOwnerNotifyMask |
                                 XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  if (XGetSelectionOwner(display_, clipboard_) != owner) return false;
  if (!readTarget(utf8_, &utf8Text_)) return false;
  hasLatin1_ = readTarget(string_, &latin1Text_);
  owner_ = owner;
  return true;
}

bool ClipboardKeeper::waitFor(int type, double deadline) {
  XEvent event;
  for (;;) {
    if (XCheckTypedWindowEvent(display_, window_, type, &event)) {
      XPutBackEvent(display_, &event);
      return true;
    }
    double left = deadline - platform::nowMs();
    if (left <= 0) return false;
    pollfd fd = {ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, int(left) + 1);
    // Reads what came; Xlib's handler ends the process when the display has gone.
    XEventsQueued(display_, QueuedAfterReading);
  }
}

bool ClipboardKeeper::readTarget(unsigned long target, std::string* text) {
  XConvertSelection(display_, clipboard_, target, property_, window_, CurrentTime);
  double deadline = platform::nowMs() + kReadMs;
  if (!waitFor(SelectionNotify, deadline)) return false;
  XEvent event;
  XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event);
  if (event.xselection.property == None) return false;
  // Property events from here on tell of the parts of a text sent in steps.
  XEvent drop;
  while (XCheckTypedWindowEvent(display_, window_, PropertyNotify, &drop)) {
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window_, property_, 0, kWholeProperty, True, AnyPropertyType,
                         &type, &format, &count, &after, &data) != Success)
    return false;
  Atom incremental = XInternAtom(display_, "INCR", False);
  bool stepwise = type == incremental;
  if (!stepwise && data) text->assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  if (!stepwise) return type == target && format == kFormat8;
  // Each part is a new value of the property, the last one empty.
  text->clear();
  for (;;) {
    bool part = false;
    while (!part) {
      if (!waitFor(PropertyNotify, platform::nowMs() + kReadMs)) return false;
      XCheckTypedWindowEvent(display_, window_, PropertyNotify, &event);
      part = event.xproperty.atom == property_ && event.xproperty.state == PropertyNewValue;
    }
    if (XGetWindowProperty(display_, window_, property_, 0, kWholeProperty, True, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success)
      return false;
    if (data) {
      text->append(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    if (count == 0) return type == target;
  }
}

void ClipboardKeeper::serve() {
  for (;;) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == fixesEvent_ + XFixesSelectionNotify) {
      const XFixesSelectionNotifyEvent& e = reinterpret_cast<XFixesSelectionNotifyEvent&>(event);
      if (e.selection != clipboard_) continue;
      if (e.subtype == XFixesSetSelectionOwnerNotify) {
        // Any other acquisition (the owner's own anew too) means new contents.
        if (e.owner != window_) return;
        continue;
      }
      if (held_) continue;
      // The owner has gone. Taken at the moment it went: a client that took
      // the clipboard since then keeps it.
      XSetSelectionOwner(display_, clipboard_, window_, e.timestamp);
      if (XGetSelectionOwner(display_, clipboard_) != window_) return;
      held_ = true;
      since_ = e.timestamp;
    } else if (event.type == SelectionClear) {
      if (held_) return;
    } else if (event.type == SelectionRequest) {
      answer(&event.xselectionrequest);
    }
  }
}

void ClipboardKeeper::answer(const void* request) {
  const XSelectionRequestEvent& r = *static_cast<const XSelectionRequestEvent*>(request);
  // Clients of before ICCCM name no property: the target is one then.
  Atom property = r.property != None ? r.property : r.target;
  bool given = held_ && r.selection == clipboard_ && (r.time == CurrentTime || r.time >= since_) &&
               convert(r.target, r.requestor, property);
  XEvent reply;
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.property = given ? property : None;
  reply.xselection.time = r.time;
  XSendEvent(display_, r.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

bool ClipboardKeeper::convert(unsigned long target, unsigned long requestor,
                              unsigned long property) {
  if (target == targets_) {
    std::vector<Atom> offered = {targets_, timestamp_, utf8_, text_};
    if (hasLatin1_) offered.push_back(string_);
    XChangeProperty(display_, requestor, property, XA_ATOM, kFormat32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered.data()), int(offered.size()));
    return true;
  }
  if (target == timestamp_) {
    long time = long(since_);
    XChangeProperty(display_, requestor, property, XA_INTEGER, kFormat32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&time), 1);
    return true;
  }
  // TEXT leaves the encoding to the owner: the one that every client reads.
  bool latin1 = target == string_ || (target == text_ && hasLatin1_);
  if (latin1 && !hasLatin1_) return false;
  if (!latin1 && target != utf8_ && target != text_) return false;
  const std::string& text = latin1 ? latin1Text_ : utf8Text_;
  long largest = XExtendedMaxRequestSize(display_);
  if (largest == 0) largest = XMaxRequestSize(display_);
  if (long(text.size()) > largest * 4 - kRequestHeaderBytes) return false;
  XChangeProperty(display_, requestor, property, latin1 ? string_ : utf8_, kFormat8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  int(text.size()));
  return true;
}

}  // namespace wyxclipboard
