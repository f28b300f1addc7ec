/*
 * Acts as a separate X program with one window on its own connection. Nothing runs in the
 * background: events are read only inside handleEvents, called directly or through handleUntil by
 * map and presses. What it reads is left in mapped_ and syms_, which those two wait on. A ping is
 * therefore answered only while one of these calls runs.
 */
#include "testing/xwindow/BareWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "testing/xwindow/OpenDisplay.h"
#include "xclient/Clock.h"
#include "xclient/XWait.h"

namespace xwindow {

BareWindow::BareWindow(const char* display, int x, int y, int width, int height,
                       bool overrideRedirect)
    : display_(openDisplay(display)) {
  if (!display_) return;
  XSetWindowAttributes attributes;
  attributes.override_redirect = overrideRedirect ? True : False;
  // StructureNotifyMask brings the MapNotify that map() waits for, and KeyPressMask the keys that
  // presses() collects.
  attributes.event_mask = KeyPressMask | StructureNotifyMask;
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), x, y, unsigned(width),
                          unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWEventMask, &attributes);
  protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  ping_ = XInternAtom(display_, "_NET_WM_PING", False);
  Atom ping = Atom(ping_);
  XSetWMProtocols(display_, window_, &ping, 1);
}

BareWindow::~BareWindow() {
  if (!display_) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

bool BareWindow::map(int timeoutMs) {
  if (!display_) return false;
  XMapRaised(display_, window_);
  XFlush(display_);
  return handleUntil([this] { return mapped_; }, timeoutMs);
}

void BareWindow::takeFocus() {
  if (!display_) return;
  // The server refuses focus to a window that is not viewable with a BadMatch error, so map() must
  // have succeeded first.
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XSync(display_, False);
}

bool BareWindow::hasFocus() {
  if (!display_) return false;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus == window_;
}

void BareWindow::handleEvents() {
  if (!display_) return;
  while (XPending(display_)) {
    XEvent e;
    XNextEvent(display_, &e);
    if (e.type == MapNotify && e.xmap.window == window_) mapped_ = true;
    // Xlib caches the key map. Without this, keys pressed after a remapping would be looked up in
    // the old one.
    if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
    if (e.type == KeyPress) {
      char text[16];
      KeySym sym = NoSymbol;
      // The keysym has the modifiers applied: Shift with the a key gives XK_A. The press of Shift
      // itself arrives as an event of its own and is dropped.
      XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
      if (sym != XK_Shift_L) syms_.push_back(sym);
    }
    if (e.type == ClientMessage && e.xclient.message_type == Atom(protocols_) &&
        Atom(e.xclient.data.l[0]) == Atom(ping_)) {
      Window root = DefaultRootWindow(display_);
      // The reply is the same message, its data kept, with the window changed to the root and sent
      // there, where a window manager listens.
      e.xclient.window = root;
      XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
      XFlush(display_);
    }
  }
}

std::vector<unsigned long> BareWindow::presses(size_t count, int timeoutMs) {
  // The outcome is not needed, as whatever came is handed over. One batch of events may bring more
  // than count, and those are returned too, leaving syms_ empty.
  handleUntil([&] { return syms_.size() >= count; }, timeoutMs);
  std::vector<unsigned long> taken;
  taken.swap(syms_);
  return taken;
}

template <typename Done>
bool BareWindow::handleUntil(Done done, int timeoutMs) {
  if (!display_) return false;
  // What done asks changes only with the events handled here.
  return xclient::waitOnDisplay(display_, xclient::nowMs() + timeoutMs, [&] {
    handleEvents();
    return done();
  });
}

}  // namespace xwindow
