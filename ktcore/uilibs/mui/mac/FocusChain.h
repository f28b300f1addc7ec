// Tab and Shift+Tab in a dialog: the keyboard focus moves through its controls
// in the order of its element tree. Objective-C++ only.
#ifndef MUI_MAC_FOCUSCHAIN_H
#define MUI_MAC_FOCUSCHAIN_H

#ifdef __OBJC__
@class NSWindow;

namespace mui {

class MuDialog;

// GNUstep builds a window's key-view loop from the views' frames when views are
// added, before the layout has placed them, and keeps the field editor of a
// field that was edited in it: the loop it follows skips controls and stops at
// pictures. The dialog's own tree knows the order the user reads.
class FocusChain {
public:
  // Gives the focus to the next control after the focused one (or before it)
  // that takes it: shown, enabled, not locked; the order wraps around. False
  // when no control takes it.
  static bool move(MuDialog* dialog, NSWindow* window, bool backwards);
};

}  // namespace mui

#endif  // __OBJC__

#endif
