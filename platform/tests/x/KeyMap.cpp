/*
 * Reads the server's keyboard mapping into one flat vector, in which the keysyms of key code c
 * start at (c - minCode) * perCode.
 */
#include "KeyMap.h"

namespace keytest {

std::vector<KeySym> keyMap(Display* display, int& minCode, int& perCode) {
  std::vector<KeySym> map;
  int maxCode;
  XDisplayKeycodes(display, &minCode, &maxCode);
  int count = maxCode - minCode + 1;
  perCode = 0;
  // A null reply leaves the map empty.
  if (KeySym* syms = XGetKeyboardMapping(display, KeyCode(minCode), count, &perCode)) {
    map.assign(syms, syms + count * perCode);
    XFree(syms);
  }
  return map;
}

}  // namespace keytest
