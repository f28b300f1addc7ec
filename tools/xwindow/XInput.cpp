#include "XInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <time.h>

namespace xwindow {

namespace {
// Keysyms of the Unicode characters outside Latin-1 (as X defines them).
const unsigned long kUnicodeKeysymBase = 0x01000000;
// A program looks a bound key up when it handles the press, which can be
// after the next binding: a character bound once keeps its key (the binding
// stays in the server's map) and the next one takes another spare key.
// Between events, a little time for the program to take them in order.
const int kEventGapMs = 2;
const int kPersonsClickMs = 60;

void sleepMs(int ms) {
  timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

unsigned long keysymFor(unsigned long codepoint) {
  switch (codepoint) {
    case '\n':
    case '\r':
      return XK_Return;
    case '\t':
      return XK_Tab;
    case '\b':
      return XK_BackSpace;
    case 0x1b:
      return XK_Escape;
  }
  if ((codepoint >= 0x20 && codepoint <= 0x7e) || (codepoint >= 0xa0 && codepoint <= 0xff))
    return codepoint;
  return kUnicodeKeysymBase | codepoint;
}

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

XInput::XInput(const char* display) : display_(XOpenDisplay(display)) {
  if (!display_) return;
  int event, error, major, minor;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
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
  modifiers(mods, true);
  XTestFakeButtonEvent(display_, button, True, CurrentTime);
  if (holdMs > 0) {
    sync();
    sleepMs(holdMs);
  }
  XTestFakeButtonEvent(display_, button, False, CurrentTime);
  modifiers(mods, false);
  sync();
  sleepMs(kEventGapMs);
}

void XInput::clickAt(int x, int y, int button, unsigned mods) {
  moveTo(x, y);
  click(button, kPersonsClickMs, mods);
}

void XInput::keyEvent(unsigned char keycode, bool down) {
  XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
}

void XInput::modifiers(unsigned mods, bool down) {
  const struct {
    Modifier mod;
    KeySym sym;
  } kKeys[] = {{Control, XK_Control_L}, {Alt, XK_Alt_L}, {Shift, XK_Shift_L}};
  for (const auto& k : kKeys) {
    if (!(mods & k.mod)) continue;
    KeyCode code = XKeysymToKeycode(display_, k.sym);
    if (code) keyEvent(code, down);
  }
}

bool XInput::findKey(unsigned long keysym, unsigned char& keycode, bool& shifted) {
  int minCode, maxCode;
  XDisplayKeycodes(display_, &minCode, &maxCode);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(display_, (KeyCode)minCode, maxCode - minCode + 1, &perCode);
  if (!map) return false;
  int spare = 0;
  bool found = false;
  for (int code = minCode; code <= maxCode && !found; code++) {
    KeySym* syms = map + (code - minCode) * perCode;
    bool empty = true;
    for (int level = 0; level < perCode; level++) {
      if (syms[level] != NoSymbol) empty = false;
      if (level < 2 && syms[level] == keysym) {
        keycode = (unsigned char)code;
        shifted = level == 1;
        found = true;
        break;
      }
    }
    // The highest free code, far from the keys a layout uses.
    if (empty) spare = code;
  }
  XFree(map);
  if (found) return true;
  if (!spare) return false;
  KeySym both[2] = {keysym, keysym};
  XChangeKeyboardMapping(display_, spare, 2, both, 1);
  sync();
  keycode = (unsigned char)spare;
  shifted = false;
  return true;
}

bool XInput::keySym(unsigned long keysym, unsigned mods) {
  unsigned char code = 0;
  bool shifted = false;
  if (!findKey(keysym, code, shifted)) return false;
  if (shifted) mods |= Shift;
  modifiers(mods, true);
  keyEvent(code, true);
  keyEvent(code, false);
  modifiers(mods, false);
  sync();
  sleepMs(kEventGapMs);
  return true;
}

bool XInput::key(const char* keysymName, unsigned mods) {
  KeySym sym = XStringToKeysym(keysymName);
  if (sym == NoSymbol) return false;
  return keySym(sym, mods);
}

bool XInput::type(const std::string& utf8) {
  bool all = true;
  for (size_t i = 0; i < utf8.size();) {
    if (!keySym(keysymFor(nextCodepoint(utf8, i)))) all = false;
  }
  return all;
}

}  // namespace xwindow
