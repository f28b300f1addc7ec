// Real input for tests: pointer moves, clicks and keys sent to an X display
// through the XTest extension, so that they reach a program exactly as a
// person's would, through the server and the program's own event handling.
#ifndef TESTING_XWINDOW_XINPUT_H
#define TESTING_XWINDOW_XINPUT_H

#include <string>

struct _XDisplay;

namespace platform {
class XKeyboard;
}

namespace xwindow {

class XInput {
public:
  // Modifier keys held around a key press (or a click).
  enum Modifier : unsigned { Shift = 1, Control = 2, Alt = 4 };

  // Opens the display (null: $DISPLAY). Check ok() before use.
  explicit XInput(const char* display);
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  // False without a display or without the XTest extension.
  bool ok() const { return display_ != nullptr; }

  // Root (screen) coordinates.
  void moveTo(int x, int y);
  // Press and release of a button where the pointer is; holdMs between them
  // (0: at the same instant).
  void click(int button = 1, int holdMs = 0, unsigned modifiers = 0);
  // Held as long as a person holds a click.
  void clickAt(int x, int y, int button = 1, unsigned modifiers = 0);
  void press(int button);
  void release(int button);

  // One key by its keysym name ("Tab", "Return", "Escape", "a", "F1"...), with
  // the modifiers held around it. False when no key can produce it.
  bool key(const char* keysymName, unsigned modifiers = 0);
  bool keySym(unsigned long keysym, unsigned modifiers = 0);
  // Types UTF-8 text character by character; a character that no key produces
  // is bound to a spare key, as X tools do (platform/XKeyboard.h says when a
  // binding moves to another character). False when a character could not be typed.
  bool type(const std::string& utf8);
  // Gives the X window the input focus and presses and releases the key, sent in one
  // flush: the program behind the window reads the focus change and the key together.
  // Then the focus goes on to thenFocus (0: it stays) in the same flush, as a fast
  // typist moves on: the focus has left before the program takes the key.
  // keysymName must be on a key of its own level (a lower-case letter). False when
  // no key carries it.
  bool focusAndKey(unsigned long window, const char* keysymName, unsigned long thenFocus = 0);

  // Waits until the server has handled everything sent so far.
  void sync();

  // For a test whose own application receives the keys: run is called while the
  // keyboard waits for that application to answer for the keys it was sent.
  void setWhileWaiting(void (*run)());

private:
  _XDisplay* display_;
  platform::XKeyboard* keyboard_;
};

}  // namespace xwindow

#endif
