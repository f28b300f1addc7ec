// AppKit key events as Mac virtual keys, keysyms and key combinations.
// Objective-C++ only.
#ifndef KTUTIL_KEYEVENT_H
#define KTUTIL_KEYEVENT_H

#ifdef __OBJC__
@class NSEvent;

namespace ktutil {

// The Mac virtual key of a key-down, key-up or modifier-change event; vk::None for
// other events and unknown keys. Under GNUstep the event's key code is the X keycode.
int virtualKeyCode(NSEvent* event);
// The key's keysym from the virtual key table (0 for other keys) with the combination
// bits of the event's Shift, Command and Option.
unsigned keyCombination(NSEvent* event);

}  // namespace ktutil
#endif

#endif
