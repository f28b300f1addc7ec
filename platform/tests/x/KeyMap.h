// The server's key map as the keyboard's test programs and cases read it.
#ifndef PLATFORM_TESTS_X_KEYMAP_H
#define PLATFORM_TESTS_X_KEYMAP_H

#include <X11/Xlib.h>

#include <vector>

namespace keytest {

// Each key's keysyms, perCode a key, from minCode.
inline std::vector<KeySym> keyMap(Display* display, int& minCode, int& perCode) {
  std::vector<KeySym> map;
  int maxCode;
  XDisplayKeycodes(display, &minCode, &maxCode);
  int count = maxCode - minCode + 1;
  if (KeySym* syms = XGetKeyboardMapping(display, KeyCode(minCode), count, &perCode)) {
    map.assign(syms, syms + count * perCode);
    XFree(syms);
  }
  return map;
}

}  // namespace keytest

#endif
