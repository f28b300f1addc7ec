// The server's key map as the keyboard's test programs and cases read it.
#ifndef PLATFORM_TESTS_X_KEYMAP_H
#define PLATFORM_TESTS_X_KEYMAP_H

#include <vector>

#include <X11/Xlib.h>

namespace keytest {

// Each key's keysyms, perCode a key, from minCode on.
std::vector<KeySym> keyMap(Display* display, int& minCode, int& perCode);

}  // namespace keytest

#endif
