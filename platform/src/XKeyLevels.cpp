#include "XKeyLevels.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

namespace platform {

namespace {
// The levels a binding fills: plain and shifted.
const int kBoundLevels = 2;
}  // namespace

KeySym XKeyLevels::gives(KeyCode code, bool shifted) {
  if (!read_) {
    // The reply comes after every note of a change to the map made before it.
    XkbStateRec state;
    told_ = XkbGetState(display_, XkbUseCoreKbd, &state) == Success;
    // The modifiers in force, locked and latched ones included, as the key event
    // will carry them: the server's lookup modifiers can leave Lock out.
    if (told_) state_ = XkbBuildCoreState(state.mods, state.group);
    read_ = true;
  }
  KeySym sym = NoSymbol;
  unsigned consumed = 0;
  const unsigned mods = state_ | (shifted ? ShiftMask : 0);
  if (!told_ || !XkbLookupKeySym(display_, code, mods, &consumed, &sym)) return NoSymbol;
  // As the receiver's lookup: Lock that the key's type leaves unused gives capitals.
  if (mods & ~consumed & LockMask) {
    KeySym lower = NoSymbol;
    XConvertCase(sym, &lower, &sym);
  }
  return sym;
}

bool XKeyLevels::givesOnly(KeyCode code, KeySym sym) const {
  // A key of one group gives it in every group in force.
  for (int group = 0; group < XkbNumKbdGroups; group++) {
    for (int level = 0; level < kBoundLevels; level++) {
      const KeySym given = XkbKeycodeToKeysym(display_, code, group, level);
      if (group == 0 ? given != sym : given != NoSymbol && given != sym) return false;
    }
  }
  return true;
}

bool XKeyLevels::untouched(KeyCode code, KeySym bound) const {
  if (bound != NoSymbol && givesOnly(code, bound)) return true;
  for (int group = 0; group < XkbNumKbdGroups; group++)
    for (int level = 0; level < kBoundLevels; level++)
      if (XkbKeycodeToKeysym(display_, code, group, level) != NoSymbol) return false;
  return true;
}

}  // namespace platform
