// What each key gives now: the keyboard's state (the group and the modifiers in
// force, locked or latched), read while the server is grabbed, and its map as
// Xlib keeps it, which it brings up to date from the server's notes of every
// change before it reads a reply: so a key is pressed only for what it gives as
// pressed.
#ifndef PLATFORM_SRC_XKEYLEVELS_H
#define PLATFORM_SRC_XKEYLEVELS_H

#include <X11/Xlib.h>

namespace platform {

class XKeyLevels {
public:
  explicit XKeyLevels(Display* display) : display_(display) {}

  // In a new grab of the server: the state is read again when next needed.
  void renew() { read_ = false; }

  // The keysym the key gives pressed now, alone or with Shift, as a program that
  // receives it looks it up; NoSymbol when none, or when the server does not tell
  // its state.
  KeySym gives(KeyCode code, bool shifted);
  // Whether the key gives sym and nothing else, in every group and at both levels,
  // as a binding does: whatever the state.
  bool givesOnly(KeyCode code, KeySym sym) const;
  // Whether the key gives nothing, or only bound (NoSymbol: nothing) as givesOnly
  // has it: as a binding of bound leaves it, or a layout loaded anew.
  bool untouched(KeyCode code, KeySym bound) const;

private:
  Display* display_;
  bool read_ = false;
  bool told_ = false;
  unsigned state_ = 0;  // the group and modifiers a key event carries
};

}  // namespace platform

#endif
