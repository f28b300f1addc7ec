// Watches an X display for the first top-level window a process maps, saves
// what that window shows as a PNG and asks for it to be closed: for the start
// script's screenshot, the start-up benchmark and the whole-program tests.
#ifndef TESTING_XWINDOW_XWINDOWWATCH_H
#define TESTING_XWINDOW_XWINDOWWATCH_H

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "testing/xwindow/ScreenPixels.h"

struct _XDisplay;

namespace xwindow {

struct MappedWindow {
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

class XWindowWatch {
public:
  // Opens the display (null: $DISPLAY) and listens for windows being mapped
  // from then on. Check ok() before use.
  explicit XWindowWatch(const char* display);
  ~XWindowWatch();
  XWindowWatch(const XWindowWatch&) = delete;
  XWindowWatch& operator=(const XWindowWatch&) = delete;

  bool ok() const { return display_ != nullptr; }
  // Waits up to timeoutMs for a window of at least minSize pixels each way to
  // be mapped (GNUstep maps small helper windows too), titled title unless
  // that is null (other programs may share the display), and fills where it is.
  bool waitForMap(int timeoutMs, int minSize, MappedWindow& out, const char* title = nullptr);
  // The same, given up (false) as soon as gone() holds: asked between looks, for a
  // program that has ended and will map nothing.
  bool waitForMap(int timeoutMs, int minSize, MappedWindow& out, const char* title,
                  const std::function<bool()>& gone);
  // Waits up to timeoutMs for a top-level window to be made from then on: a
  // program's start-up makes its first well before it shows one.
  bool waitForCreate(int timeoutMs);
  // Every top-level window now viewable, at least minSize pixels each way.
  std::vector<MappedWindow> viewable(int minSize);
  // The window's title; empty when it has none.
  std::string title(unsigned long window);
  // What the window's area of the screen shows.
  Pixels pixels(const MappedWindow& window);
  // The same as a PNG; false on failure.
  bool savePng(const MappedWindow& window, const std::string& path);
  // Asks the window's program to close it, as a window manager does when its
  // close button is pressed (WM_DELETE_WINDOW); false if the request failed.
  bool requestClose(const MappedWindow& window);

private:
  bool hasTitle(unsigned long window, const char* title);
  bool matches(unsigned long window, int minSize, const char* title, MappedWindow& out);
  // A window mapped so early that its event was missed is found by looking.
  bool scan(int minSize, const char* title, MappedWindow& out);

  std::set<unsigned long> before_;  // top-level windows there at the start

  _XDisplay* display_;
  unsigned long root_;
};

}  // namespace xwindow

#endif
