// A bare X client's window, as another program on the display has one: for tests
// that need a program other than the application, to take the keyboard focus from
// it or to receive keys the way any program reads them.
#ifndef TESTING_XWINDOW_BAREWINDOW_H
#define TESTING_XWINDOW_BAREWINDOW_H

#include <cstddef>
#include <vector>

struct _XDisplay;

namespace xwindow {

class BareWindow {
public:
  // Makes the window on a connection of its own (display null: $DISPLAY); an
  // override-redirect window is one no window manager frames. Check ok().
  BareWindow(const char* display, int x, int y, int width, int height, bool overrideRedirect);
  ~BareWindow();
  BareWindow(const BareWindow&) = delete;
  BareWindow& operator=(const BareWindow&) = delete;

  bool ok() const { return display_ != nullptr; }
  // Its X window.
  unsigned long id() const { return window_; }

  // Maps the window; false when the server has not mapped it within timeoutMs.
  bool map(int timeoutMs);
  // Gives it the keyboard focus; returns once the server has done so.
  void takeFocus();
  // Whether it holds the keyboard focus now, as the server answers.
  bool hasFocus();

  // Handles the events that have come, in order, as a program does: key presses
  // are looked up in the key map of the moment and kept as keysyms, and a ping is
  // answered, after what came before it.
  void handleEvents();
  // The keysyms of the next count key presses (Shift left out), or fewer when they
  // have not come within timeoutMs.
  std::vector<unsigned long> presses(size_t count, int timeoutMs);

private:
  // Handles events until done() holds, at most timeoutMs.
  template <typename Done>
  bool handleUntil(Done done, int timeoutMs);

  _XDisplay* display_;
  unsigned long window_ = 0;
  unsigned long protocols_ = 0, ping_ = 0;
  bool mapped_ = false;
  std::vector<unsigned long> syms_;
};

}  // namespace xwindow

#endif
