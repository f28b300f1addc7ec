// Mac virtual keys, media keys, characters and Cocoa modifier flags to keysyms and
// key-combination bits, and back; the key codes of GNUstep's key events as Mac
// virtual keys; lower-casing of mnemonic characters.
#ifndef KTUTIL_KEYMAPPING_H
#define KTUTIL_KEYMAPPING_H

#include "plat/EnumParameter.h"

namespace ktutil {

// How the two Option and two Command keys are sent: "Alt_L", "Alt_R", "Super_L",
// "Super_R" or "ExtendedChars", read at every key event.
extern plat::EnumParameter leftOptKey;
extern plat::EnumParameter rightOptKey;
extern plat::EnumParameter leftCmdKey;
extern plat::EnumParameter rightCmdKey;

// Mac virtual keys that the conversions name.
namespace vk {
enum : int {
  None = -1,  // a key that has no Mac virtual key
  Return = 36,
  Tab = 48,
  Space = 49,
  Delete = 51,
  Escape = 53,
  RightCommand = 54,
  LeftCommand = 55,
  Shift = 56,
  LeftOption = 58,
  RightOption = 61,
  KeypadEnter = 76,
};
}  // namespace vk

// Cocoa's modifier flags (the same values under GNUstep).
const unsigned kCocoaShift = 0x20000;
const unsigned kCocoaControl = 0x40000;
const unsigned kCocoaOption = 0x80000;
const unsigned kCocoaCommand = 0x100000;

// A choice of the four key parameters as a keysym (any case); 0 for another name.
// "ExtendedChars" is Mode_switch on the right Option key, ISO_Level3_Shift elsewhere.
unsigned keysymFromName(const char* name, bool rightOption);
// 0 for a key that is not in the table (letters, digits, punctuation).
unsigned keysymForKeyCode(int virtualKey);
// -1 when absent; the four configurable keys are not found.
int keyCodeForKeysym(unsigned keysym);
bool isExtendedCharsKey(int virtualKey);
unsigned keysymForMediaKey(int keyType);
int mediaKeyForKeysym(unsigned keysym);
// A digit or operator typed on the keypad gives its keypad keysym.
unsigned keysymForCharacter(int codePoint, int virtualKey);
// A UTF-16 unit for a menu key equivalent: the character, a Cocoa function-key
// character (U+F700 ...), or 0.
unsigned keyEquivalentForKeysym(unsigned keysym);
int modifierFlagForKeyCode(int virtualKey);
// Shift, Command and Option as combination bits; Control and the rest are dropped.
unsigned toolkitModifiersFromCocoa(unsigned flags);
unsigned cocoaModifiersFromToolkit(unsigned bits);
// Lower case of a character in a UTF-8 locale (ASCII through the C library's table).
int toLowerChar(unsigned character);
// The keysym that types a character: the key a control character stands for
// (Return, Tab, BackSpace, Escape), else the character's keysym; 0 for none.
unsigned keysymForTypedCharacter(unsigned codePoint);
// Types a character as a key press and release on the X display, to whatever has
// the keyboard focus; false when there is no display with the XTest extension
// or no key can be made to produce it. Takes a UTF-16 unit or a whole code point:
// a high surrogate half waits for the next call (true meanwhile), whose low half
// types the one character the pair encodes; a half that pairs with nothing types
// nothing and is refused (false, logged), a high one by the next call, which
// otherwise types its own character as usual.
bool postUnicodeChar(unsigned character);

// The Mac virtual key of a GNUstep key event, whose key code is the X keycode: from
// the event's character where that names the key, else from the X keycode (standard
// keyboard layout); vk::None when neither tells.
int virtualKeyForGnustepEvent(int x11KeyCode, unsigned character);

}  // namespace ktutil

#endif
