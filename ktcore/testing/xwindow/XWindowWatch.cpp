/*
 * Watches the root window's children to find windows that a program under test puts up, then
 * reads, saves or closes them. The constructor remembers the windows already there, and the waits
 * look for others by map or create events. waitForMap also scans the tree, since an event may come
 * before the window has its title or size. All calls share one connection and its event queue, so
 * events read by one wait are gone for the next.
 */
#include "testing/xwindow/XWindowWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "testing/xwindow/OpenDisplay.h"
#include "xclient/Clock.h"
#include "xclient/XWait.h"

namespace xwindow {

namespace {
using xclient::nowMs;

// How often the window tree is looked at besides the map events.
const int kScanMs = 10;

// Windows come and go while they are looked at: a request about one that has
// gone fails, and the watcher goes on.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

XWindowWatch::XWindowWatch(const char* display) : display_(openDisplay(display)), root_(0) {
  if (!display_) return;
  // Xlib's default handler ends the program on an error. The handler is process-wide, so it also
  // covers other connections.
  XSetErrorHandler(ignoreXError);
  root_ = DefaultRootWindow(display_);
  // Events are selected before the tree is read, so that no window falls between the two. One
  // created in between lands in before_, yet its map event still arrives, and waitForMap does not
  // check before_ for events.
  XSelectInput(display_, root_, SubstructureNotifyMask);
  XFlush(display_);
  Window rootReturn, parent;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; i++) before_.insert(children[i]);
    if (children) XFree(children);
  }
}

bool XWindowWatch::matches(unsigned long window, int minSize, const char* title,
                           MappedWindow& out) {
  XWindowAttributes attrs;
  // A window that has gone makes this call fail, which counts as no match. IsViewable also leaves
  // out windows that exist but are not mapped.
  if (!XGetWindowAttributes(display_, window, &attrs) || attrs.map_state != IsViewable)
    return false;
  if (attrs.width < minSize || attrs.height < minSize) return false;
  if (title && !hasTitle(window, title)) return false;
  out.id = window;
  // The position is relative to the parent. For the root's children that makes it a screen
  // position, as pixels() needs.
  out.x = attrs.x;
  out.y = attrs.y;
  out.width = attrs.width;
  out.height = attrs.height;
  return true;
}

bool XWindowWatch::scan(int minSize, const char* title, MappedWindow& out) {
  Window rootReturn, parent;
  Window* children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &n)) return false;
  bool found = false;
  // XQueryTree lists children from the bottom of the stack up, so the lowest matching window is
  // taken.
  for (unsigned int i = 0; i < n && !found; i++)
    found = !before_.count(children[i]) && matches(children[i], minSize, title, out);
  if (children) XFree(children);
  return found;
}

std::vector<MappedWindow> XWindowWatch::viewable(int minSize) {
  std::vector<MappedWindow> windows;
  Window rootReturn, parent;
  Window* children = nullptr;
  unsigned int n = 0;
  if (!display_ || !XQueryTree(display_, root_, &rootReturn, &parent, &children, &n))
    return windows;
  for (unsigned int i = 0; i < n; i++) {
    MappedWindow w;
    // Unlike scan, this includes windows that were there before the watch began.
    if (matches(children[i], minSize, nullptr, w)) windows.push_back(w);
  }
  if (children) XFree(children);
  return windows;
}

XWindowWatch::~XWindowWatch() {
  if (display_) XCloseDisplay(display_);
}

bool XWindowWatch::hasTitle(unsigned long window, const char* title) {
  return this->title(window) == title;
}

std::string XWindowWatch::title(unsigned long window) {
  XTextProperty prop;
  if (!display_ || !XGetWMName(display_, window, &prop) || !prop.value) return "";
  // Copies up to the first null byte and does not convert the property's encoding.
  std::string text(reinterpret_cast<const char*>(prop.value));
  XFree(prop.value);
  return text;
}

bool XWindowWatch::waitForMap(int timeoutMs, int minSize, MappedWindow& out, const char* title) {
  return waitForMap(timeoutMs, minSize, out, title, nullptr);
}

bool XWindowWatch::waitForMap(int timeoutMs, int minSize, MappedWindow& out, const char* title,
                              const std::function<bool()>& gone) {
  if (!display_) return false;
  bool found = false;
  // The wait also ends when gone() holds, so its result does not tell whether a window was found;
  // found does.
  xclient::waitOnDisplay(
      display_, nowMs() + timeoutMs,
      [&] {
        while (XPending(display_)) {
          XEvent ev;
          XNextEvent(display_, &ev);
          // A match leaves the remaining events queued for the next call. A window that fails the
          // test here can still be found by a later scan.
          if (ev.type == MapNotify && ev.xmap.event == root_ &&
              matches(ev.xmap.window, minSize, title, out))
            return found = true;
        }
        // The scan comes before gone() is asked, so a window that is up when the program is
        // reported gone still counts.
        found = scan(minSize, title, out);
        return found || (gone && gone());
      },
      kScanMs);
  return found;
}

bool XWindowWatch::waitForCreate(int timeoutMs) {
  if (!display_) return false;
  return xclient::waitOnDisplay(display_, nowMs() + timeoutMs, [&] {
    while (XPending(display_)) {
      XEvent ev;
      XNextEvent(display_, &ev);
      // Other events read on the way are dropped, map events among them. A later waitForMap finds
      // such windows by its scan.
      if (ev.type == CreateNotify && ev.xcreatewindow.parent == root_) return true;
    }
    return false;
  });
}

Pixels XWindowWatch::pixels(const MappedWindow& window) {
  return readScreen(display_, window.x, window.y, window.width, window.height);
}

bool XWindowWatch::savePng(const MappedWindow& window, const std::string& path) {
  return writePng(pixels(window), path);
}

// Asks the program to close the window, as a window manager's close button does, and does not wait
// for it. The display must be open.
bool XWindowWatch::requestClose(const MappedWindow& window) {
  XEvent event;
  memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. True means that
  // it was sent, not that the window closed.
  bool sent = XSendEvent(display_, window.id, False, NoEventMask, &event) != 0;
  XFlush(display_);
  return sent;
}

}  // namespace xwindow
