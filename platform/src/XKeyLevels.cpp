#include "XKeyLevels.h"

#include <X11/XKBlib.h>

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
    if (told_) state_ = XkbStateFieldFromRec(&state);
    read_ = true;
  }
  KeySym sym = NoSymbol;
  unsigned consumed = 0;
  if (!told_ ||
      !XkbLookupKeySym(display_, code, state_ | (shifted ? ShiftMask : 0), &consumed, &sym))
    return NoSymbol;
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

}  // namespace platform
