/*
 * Works the X selections over one connection and one 1x1 window that is never mapped: the window
 * receives converted values, owns the clipboard or manager selection when the test takes them, and
 * gathers events. Waiting goes through next, on which nextOfType and waitForOwnerOtherThan build.
 * Apart from close, the methods hand display_ to Xlib unchecked, so they may be called only while
 * ok() is true.
 */
#include "testing/xclient/ClipboardClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "xclient/Clock.h"
#include "xclient/XSelectionAnswer.h"
#include "xclient/XSelectionValue.h"
#include "xclient/XWait.h"
#include "xclient/XWindowProcess.h"

namespace kttest {

namespace {

const int kFormat32 = 32;

}  // namespace

ClipboardClient::ClipboardClient(const std::string& display)
    : display_(XOpenDisplay(display.c_str())) {
  if (!display_) return;
  clipboard_ = atom("CLIPBOARD");
  manager_ = atom("CLIPBOARD_MANAGER");
  property_ = atom("CLIPBOARD_READ");
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  // A text sent in parts is told by changes of the property it is read into.
  XSelectInput(display_, window_, PropertyChangeMask);
  int error = 0;
  // Without XFixes no event would tell of a new clipboard owner, so the connection is given up and
  // ok() turns false.
  if (!XFixesQueryExtension(display_, &fixesEvent_, &error)) {
    close();
    return;
  }
  XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), clipboard_,
                             XFixesSetSelectionOwnerNotifyMask);
}

ClipboardClient::~ClipboardClient() { close(); }

// Clearing the pointer makes a second call harmless, as when the destructor follows an explicit
// close.
void ClipboardClient::close() {
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
}

unsigned long ClipboardClient::atom(const char* name) { return XInternAtom(display_, name, False); }

std::string ClipboardClient::atomName(unsigned long atom) {
  char* n = XGetAtomName(display_, atom);
  std::string name = n ? n : "";
  if (n) XFree(n);
  return name;
}

unsigned long ClipboardClient::owner() { return XGetSelectionOwner(display_, clipboard_); }

// Asks for the owner before the first wait and again after whatever event arrives, so an owner
// already there is found at once. A change between the question and the wait is not lost, because
// its XFixes event is queued.
unsigned long ClipboardClient::waitForOwnerOtherThan(unsigned long old, int waitMs) {
  double deadline = xclient::nowMs() + waitMs;
  for (;;) {
    Window now = owner();
    if (now != None && now != old) return now;
    XEvent event;
    if (!next(deadline, &event)) return None;
  }
}

bool ClipboardClient::read(const char* target, std::string* text, std::string* type,
                           const char* selection) {
  xclient::XSelectionValue value;
  if (!xclient::readSelection(display_, window_, atom(selection), atom(target), property_,
                              CurrentTime, xclient::nowMs() + kClipboardWaitMs, &value))
    return false;
  *type = value.type != None ? atomName(value.type) : "";
  text->clear();
  // Xlib stores 32-bit items as longs, the size of Atom: on a 64-bit machine 24 bytes are 3 atoms,
  // giving 3 lines.
  if (value.format == kFormat32) {
    const Atom* atoms = reinterpret_cast<const Atom*>(value.bytes.data());
    for (size_t i = 0; i < value.bytes.size() / sizeof(Atom); ++i)
      *text += atomName(atoms[i]) + "\n";
  } else {
    *text = value.bytes;
  }
  return true;
}

pid_t ClipboardClient::pidOf(unsigned long window) {
  return xclient::XWindowProcess(display_).of(window);
}

void ClipboardClient::move(unsigned long window, int x, int y) {
  XMoveWindow(display_, window, x, y);
  // Nothing is read back here, so without XSync the request could stay in Xlib's output buffer.
  XSync(display_, False);
}

int ClipboardClient::screenWidth() { return DisplayWidth(display_, DefaultScreen(display_)); }

void ClipboardClient::focus(unsigned long window) {
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

bool ClipboardClient::takeClipboard() {
  XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
  // Asking for the owner sends the buffered request and shows whether the server accepted it.
  return owner() == window_;
}

void ClipboardClient::releaseClipboard() {
  XSetSelectionOwner(display_, clipboard_, None, CurrentTime);
  XSync(display_, False);
}

bool ClipboardClient::becomeManager() {
  XSetSelectionOwner(display_, manager_, window_, CurrentTime);
  return XGetSelectionOwner(display_, manager_) == window_;
}

bool ClipboardClient::waitForManagerRequest(XEvent* request) {
  do {
    if (!nextOfType(SelectionRequest, request)) return false;
  } while (request->xselectionrequest.selection != manager_);
  return true;
}

// A property of None tells the requestor that the conversion was refused.
void ClipboardClient::answer(const XEvent& request, bool done) {
  const XSelectionRequestEvent& r = request.xselectionrequest;
  xclient::answerSelectionRequest(display_, r, done ? r.property : None);
  XFlush(display_);
}

// Reads only while events are queued, since XNextEvent on an empty queue would block past the
// deadline.
bool ClipboardClient::next(double deadline, XEvent* event) {
  return xclient::waitOnDisplay(display_, deadline, [&] {
    while (XQLength(display_) > 0) {
      XNextEvent(display_, event);
      if (event->type != SelectionRequest || event->xselectionrequest.selection != clipboard_)
        return true;
      answer(*event, false);
    }
    return false;
  });
}

bool ClipboardClient::nextOfType(int type, XEvent* event) {
  // One deadline covers the whole loop, so events of other types, which are dropped, do not
  // prolong the wait.
  double deadline = xclient::nowMs() + kClipboardWaitMs;
  do {
    if (!next(deadline, event)) return false;
  } while (event->type != type);
  return true;
}

}  // namespace kttest
