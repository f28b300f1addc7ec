#include "testing/xwindow/XInput.h"

// First: the X headers' macros clash with its names.
#include "testing/xwindow/OpenDisplay.h"
#include "ktutil/keyMapping.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>

#include "plat/time.h"
#include "platform/XKeyboard.h"

namespace xwindow {

namespace {
// Between events, a little time for the program to take them in order (as a
// person's input comes: GNUstep follows focus changes a while after a key).
const int kEventGapMs = 2;
const int kPersonsClickMs = 60;

using plat::sleepMs;

// Decodes one UTF-8 character at s[i]; advances i. Bad bytes come out as
// themselves so that a test sees what it sent.
unsigned long nextCodepoint(const std::string& s, size_t& i) {
  unsigned char c = s[i++];
  int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
  unsigned long cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0f : extra == 1 ? c & 0x1f : c;
  for (int k = 0; k < extra && i < s.size(); k++) cp = (cp << 6) | (s[i++] & 0x3f);
  return cp;
}

}  // namespace

XInput::XInput(const char* display)
    : display_(openDisplay(display)), keyboard_(platform::XKeyboard::open(display)) {
  if (!display_) return;
  int event, error, major, minor;
  if (!keyboard_ || !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    XCloseDisplay(display_);
    display_ = nullptr;
  }
}

XInput::~XInput() {
  if (display_) XCloseDisplay(display_);
}

void XInput::sync() {
  if (display_) XSync(display_, False);
}

void XInput::setWhileWaiting(void (*run)()) {
  if (keyboard_) keyboard_->setWhileWaiting(run);
}

void XInput::moveTo(int x, int y) {
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  sync();
  sleepMs(kEventGapMs);
}

void XInput::press(int button) {
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  sync();
}

void XInput::release(int button) {
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  sync();
}

void XInput::click(int button, int holdMs, unsigned mods) {
  // The keyboard's own connection: each side waits until the server has taken
  // what it sent before the other goes on.
  if (mods) keyboard_->hold(mods, true);
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  if (holdMs > 0) {
    sync();
    sleepMs(holdMs);
  }
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  sync();
  if (mods) keyboard_->hold(mods, false);
  sleepMs(kEventGapMs);
}

void XInput::clickAt(int x, int y, int button, unsigned mods) {
  moveTo(x, y);
  click(button, kPersonsClickMs, mods);
}

bool XInput::keySym(unsigned long keysym, unsigned mods) {
  // The keyboard's modifiers are the same bits.
  static_assert(unsigned(Shift) == platform::keymodel::Shift &&
                    unsigned(Control) == platform::keymodel::Control &&
                    unsigned(Alt) == platform::keymodel::Alt,
                "modifier bits");
  if (!keyboard_) return false;
  if (keyboard_->type(keysym, mods)) {
    sleepMs(kEventGapMs);
    return true;
  }
  fprintf(stderr, "XInput: cannot type keysym 0x%lx: %s\n", keysym, keyboard_->failure());
  return false;
}

bool XInput::key(const char* keysymName, unsigned mods) {
  KeySym sym = XStringToKeysym(keysymName);
  if (sym == NoSymbol) return false;
  return keySym(sym, mods);
}

bool XInput::type(const std::string& utf8) {
  bool all = true;
  for (size_t i = 0; i < utf8.size();) {
    if (!keySym(ktutil::keysymForTypedCharacter(unsigned(nextCodepoint(utf8, i))))) all = false;
  }
  return all;
}

bool XInput::focusAndKey(unsigned long window, const char* keysymName, unsigned long thenFocus) {
  KeySym sym = XStringToKeysym(keysymName);
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
  if (!code) return false;
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (thenFocus) XSetInputFocus(display_, thenFocus, RevertToPointerRoot, CurrentTime);
  sync();
  return true;
}

}  // namespace xwindow
