#include "ClipboardKeeper.h"

#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <utility>
#include <vector>

#include "xclient/Clock.h"
#include "xclient/WaitReady.h"
#include "xclient/XSelectionAnswer.h"
#include "xclient/XServerGrab.h"

namespace wyxclipboard {

namespace {

const int kFormat32 = 32;
// The display's keeper owns this selection, and its window carries the property
// of the same name (its process id), by which keepers know each other.
const char kKeeperName[] = "WYX_CLIPBOARD_KEEPER";

const unsigned kLatin1Last = 0xff;
const unsigned char kLead2 = 0xc0, kLeadMask2 = 0xe0, kContinuation = 0x80,
                    kContinuationMask = 0xc0;
const unsigned kPayload2 = 0x1f, kPayloadContinuation = 0x3f;
const int kContinuationBits = 6;

// The character of UTF-8 text at i in Latin-1, and how many bytes it takes
// there; false for one beyond Latin-1 (or not UTF-8).
bool latin1At(const std::string& text, size_t i, char* latin1, size_t* length) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < kContinuation) {
    *latin1 = char(c);
    *length = 1;
    return true;
  }
  // Two bytes give up to U+07FF: only their lead decides whether it is Latin-1.
  if ((c & kLeadMask2) != kLead2 || i + 1 >= text.size()) return false;
  unsigned char next = static_cast<unsigned char>(text[i + 1]);
  if ((next & kContinuationMask) != kContinuation) return false;
  unsigned code = (unsigned(c & kPayload2) << kContinuationBits) | (next & kPayloadContinuation);
  // An overlong form is no character.
  if (code < kContinuation || code > kLatin1Last) return false;
  *latin1 = char(code);
  *length = 2;
  return true;
}

// Whether text has Latin-1 characters only, and how many.
bool latin1Size(const std::string& text, size_t* size) {
  *size = 0;
  char c = 0;
  for (size_t i = 0, length = 0; i < text.size(); i += length, ++*size)
    if (!latin1At(text, i, &c, &length)) return false;
  return true;
}

// A part of a text all Latin-1 (latin1Size), made only as it is sent: the
// text is held once, as UTF-8.
void latin1Part(const std::string& text, size_t* at, size_t limit, std::string* part) {
  char c = 0;
  size_t length = 0;
  while (*at < text.size() && part->size() < limit && latin1At(text, *at, &c, &length)) {
    *part += c;
    *at += length;
  }
}

}  // namespace

ClipboardKeeper::ClipboardKeeper(Display* display)
    : display_(display),
      clipboard_(XInternAtom(display, "CLIPBOARD", False)),
      keeperSelection_(XInternAtom(display, kKeeperName, False)),
      targets_(XInternAtom(display, "TARGETS", False)),
      timestamp_(XInternAtom(display, "TIMESTAMP", False)),
      utf8_(XInternAtom(display, "UTF8_STRING", False)),
      string_(XA_STRING),
      text_(XInternAtom(display, "TEXT", False)),
      sender_(display) {}

ClipboardKeeper::~ClipboardKeeper() { XCloseDisplay(display_); }

ClipboardKeeper::Taken ClipboardKeeper::take(unsigned long owner, std::string copy) {
  int error = 0;
  if (!XFixesQueryExtension(display_, &fixesEvent_, &error)) return Failed;
  Window root = DefaultRootWindow(display_);
  window_ = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display_, window_, PropertyChangeMask);
  long pid = getpid();
  XChangeProperty(display_, window_, keeperSelection_, XA_CARDINAL, kFormat32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  // From here on every change of owner is reported, those made while the
  // text is read among them.
  XFixesSelectSelectionInput(display_, root, clipboard_,
                             XFixesSetSelectionOwnerNotifyMask |
                                 XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  if (XGetSelectionOwner(display_, clipboard_) != owner) return NotOurs;
  latin1Text_.size = 0;
  hasLatin1_ = latin1Size(copy, &latin1Text_.size);
  utf8Text_.size = copy.size();
  utf8Text_.bytes = std::make_shared<const std::string>(std::move(copy));
  latin1Text_.bytes = utf8Text_.bytes;
  latin1Text_.convert = latin1Part;
  // The text read last is the newest: a keeper there before gives way.
  XSetSelectionOwner(display_, keeperSelection_, window_, CurrentTime);
  return XGetSelectionOwner(display_, keeperSelection_) == window_ ? Held : Failed;
}

void ClipboardKeeper::serve() {
  bool ending = false;
  // The transfers under way when the keeper's time is over are finished (or
  // time out): their readers get the whole text they asked for.
  for (;;) {
    double due = sender_.expire(xclient::nowMs());
    if (ending && sender_.idle()) return;
    if (XPending(display_) == 0) {
      pollfd fd = {ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, due == 0 ? -1 : xclient::msLeft(due));
      continue;
    }
    XEvent event;
    XNextEvent(display_, &event);
    if (ending) {
      request(event);
    } else if (!served(event)) {
      ending = true;
      // Every request from now on is refused.
      held_ = false;
    }
  }
}

bool ClipboardKeeper::served(const XEvent& event) {
  if (event.type == fixesEvent_ + XFixesSelectionNotify) return ownerChanged(event);
  if (event.type == SelectionClear) {
    if (event.xselectionclear.selection == keeperSelection_) {
      replaced_ = true;
      // The newer keeper's text is newer; a clipboard held here is served
      // until it takes it, so that the display never lacks one.
      return held_;
    }
    return !held_;
  }
  request(event);
  return true;
}

void ClipboardKeeper::request(const XEvent& event) {
  if (event.type == SelectionRequest) {
    answer(event);
  } else {
    sender_.handle(event);
  }
}

bool ClipboardKeeper::ownerChanged(const XEvent& event) {
  const XFixesSelectionNotifyEvent& e = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
  if (e.selection != clipboard_) return true;
  if (e.subtype == XFixesSetSelectionOwnerNotify) {
    if (e.owner == window_) return true;
    // A keeper this one replaces, which waited for the same owner to go, took
    // it first: taken from it at once.
    if (!replaced_ && isKeeper(e.owner)) return takeClipboard(e.timestamp);
    // Any other acquisition (the owner's own anew too) means new contents.
    return false;
  }
  if (held_) return true;
  // The owner has gone. Taken at the moment it went: a client that took the
  // clipboard since then keeps it, unless that is a keeper replaced.
  if (takeClipboard(e.timestamp)) return true;
  Window now = XGetSelectionOwner(display_, clipboard_);
  if (now == None) return takeUnowned();
  return !replaced_ && isKeeper(now) && takeClipboard(CurrentTime);
}

bool ClipboardKeeper::takeUnowned() {
  // The server refused the moment's time, and no client has taken it since:
  // taken now, with the server held, so that none takes it in between.
  bool taken = false;
  {
    xclient::XServerGrab grab(display_);
    taken = XGetSelectionOwner(display_, clipboard_) == None && takeClipboard(CurrentTime);
  }
  XFlush(display_);
  return taken;
}

bool ClipboardKeeper::takeClipboard(unsigned long time) {
  XSetSelectionOwner(display_, clipboard_, window_, time);
  if (XGetSelectionOwner(display_, clipboard_) != window_) return false;
  held_ = true;
  since_ = time;
  return true;
}

bool ClipboardKeeper::isKeeper(unsigned long window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A window gone meanwhile fails here, and its error is ignored (main.cpp).
  if (XGetWindowProperty(display_, window, keeperSelection_, 0, 1, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) != Success)
    return false;
  if (data) XFree(data);
  return type == XA_CARDINAL;
}

void ClipboardKeeper::answer(const XEvent& event) {
  const XSelectionRequestEvent& r = event.xselectionrequest;
  // Clients of before ICCCM name no property: the target is one then.
  Atom property = r.property != None ? r.property : r.target;
  // A transfer there before would write its parts into this answer.
  sender_.forget(r.requestor, property);
  bool given = held_ && r.selection == clipboard_ && (r.time == CurrentTime || r.time >= since_) &&
               convert(r.target, r.requestor, property);
  xclient::answerSelectionRequest(display_, r, given ? property : None);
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
  sender_.put(requestor, property, latin1 ? string_ : utf8_, latin1 ? latin1Text_ : utf8Text_);
  return true;
}

}  // namespace wyxclipboard
