// Typing a character as if from the keyboard: key-down and key-up sent through
// the X server's XTest extension to whatever window has the keyboard focus.
// A character that no key of the layout produces is bound to a spare keycode
// for the rest of the process, as X tools do (the bindings go at exit).
#include "ktutil/keyMapping.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "plat/LogSrc.h"
#include "rfb/keysym.h"

namespace ktutil {

namespace {

plat::LogSrc vlog("KeyMapping");

// The keys a control character stands for; the rest are the character's keysym.
unsigned long keysymForUnit(unsigned short character) {
  switch (character) {
    case '\r':
    case '\n':
      return XK_Return;
    case '\t':
      return XK_Tab;
    case '\b':
      return XK_BackSpace;
    case 0x1b:
      return XK_Escape;
  }
  return rfb::unicodeToKeysym(character);
}

class KeyPoster {
public:
  static KeyPoster& instance() {
    // Never destroyed: the exit handler below still needs it.
    static KeyPoster* poster = new KeyPoster();
    return *poster;
  }

  bool post(unsigned short character) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!display_) return false;
    KeySym sym = keysymForUnit(character);
    if (sym == NoSymbol) return false;
    KeyCode code = 0;
    bool shifted = false;
    if (!findKey(sym, code, shifted)) return false;
    KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    if (shifted && shift) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted && shift) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XSync(display_, False);
    return true;
  }

  // The keyboard map is the user's: the spare keys bound go back to nothing.
  void unbindAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!display_) return;
    for (const auto& bound : bound_) {
      KeySym none[2] = {NoSymbol, NoSymbol};
      XChangeKeyboardMapping(display_, bound.second, 2, none, 1);
    }
    bound_.clear();
    XSync(display_, False);
  }

private:
  KeyPoster() : display_(XOpenDisplay(nullptr)) {
    int event, error, major, minor;
    if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
      XCloseDisplay(display_);
      display_ = nullptr;
    }
    if (!display_)
      vlog.info("Cannot type characters: no X display with the XTest extension");
    else
      atexit([] { instance().unbindAll(); });
  }

  bool findKey(KeySym sym, KeyCode& code, bool& shifted) {
    auto bound = bound_.find(sym);
    if (bound != bound_.end()) {
      code = bound->second;
      shifted = false;
      return true;
    }
    int minCode, maxCode, perCode = 0;
    XDisplayKeycodes(display_, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(display_, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    if (!map) return false;
    std::vector<KeyCode> spare;
    for (int c = minCode; c <= maxCode; c++) {
      const KeySym* syms = map + (c - minCode) * perCode;
      bool empty = true;
      for (int level = 0; level < perCode; level++) {
        if (level < 2 && syms[level] == sym) {
          XFree(map);
          code = KeyCode(c);
          shifted = level == 1;
          return true;
        }
        if (syms[level] != NoSymbol) empty = false;
      }
      if (empty) spare.push_back(KeyCode(c));
    }
    XFree(map);
    // A program looks the key up when it takes the event, perhaps after this
    // returns: a binding is never moved to another character while bound.
    if (spare.empty()) {
      vlog.info("Cannot type U+%04lX: no spare key to bind it to", sym & 0xffff);
      return false;
    }
    code = spare.back();
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(display_, code, 2, both, 1);
    XSync(display_, False);
    bound_[sym] = code;
    shifted = false;
    return true;
  }

  std::mutex mutex_;
  Display* display_;
  std::map<KeySym, KeyCode> bound_;
};

}  // namespace

bool postUnicodeChar(unsigned short character) { return KeyPoster::instance().post(character); }

}  // namespace ktutil
