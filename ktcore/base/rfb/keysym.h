// Keys as X11 keysyms: conversions to and from Unicode, the canonical form of
// keysyms, short key names and the text of key combinations.
#ifndef RFB_KEYSYM_H
#define RFB_KEYSYM_H

#include <set>
#include <vector>

#include "plat/DString.h"

namespace rfb {

// The keysyms the conversions name.
namespace ks {
enum : unsigned {
  BackSpace = 0xff08,
  Tab = 0xff09,
  Return = 0xff0d,
  Pause = 0xff13,
  Scroll_Lock = 0xff14,
  Sys_Req = 0xff15,
  Escape = 0xff1b,
  Home = 0xff50,
  Left = 0xff51,
  Up = 0xff52,
  Right = 0xff53,
  Down = 0xff54,
  Prior = 0xff55,
  Next = 0xff56,
  End = 0xff57,
  Begin = 0xff58,
  Print = 0xff61,
  Insert = 0xff63,
  Help = 0xff6a,
  Break = 0xff6b,
  Mode_switch = 0xff7e,
  KP_Space = 0xff80,
  KP_Tab = 0xff89,
  KP_Enter = 0xff8d,
  KP_F1 = 0xff91,
  KP_Home = 0xff95,
  KP_Delete = 0xff9f,
  KP_Multiply = 0xffaa,
  KP_0 = 0xffb0,
  KP_9 = 0xffb9,
  KP_Equal = 0xffbd,
  F1 = 0xffbe,
  F12 = 0xffc9,
  F19 = 0xffd0,
  F35 = 0xffe0,
  Shift_L = 0xffe1,
  Shift_R = 0xffe2,
  Control_L = 0xffe3,
  Control_R = 0xffe4,
  Caps_Lock = 0xffe5,
  Meta_L = 0xffe7,
  Alt_L = 0xffe9,
  Alt_R = 0xffea,
  Super_L = 0xffeb,
  Super_R = 0xffec,
  Delete = 0xffff,
  ISO_Level3_Shift = 0xfe03,
};
}  // namespace ks

// A key combination: the keysym in the low bits plus modifier bits.
const unsigned kKeysymMask = 0x1ffffff;
const unsigned kShiftBit = 1u << 25;
const unsigned kControlBit = 1u << 26;  // Command on the Mac
const unsigned kAltBit = 1u << 27;      // Option on the Mac
const unsigned kUnicodeKeysymBase = 0x1000000;

// Latin-1 printable code points as themselves, the table's legacy keysym, else the
// Unicode keysym (up to U+10FFFF); 0 when there is none.
unsigned unicodeToKeysym(int codePoint);
// The code point of a keysym (through its canonical form); 0 for none.
int keysymToUnicode(unsigned keysym);
// Unicode keysyms become legacy ones where the table has them; right-hand modifiers
// and keypad keys fold onto their main keys.
unsigned canonicalKeysym(unsigned keysym);
// Unicode keysyms become legacy ones where the table has them; no folding.
unsigned legacyKeysym(unsigned keysym);
// The main key of a folded key, or the folded key of a main key; 0 otherwise.
unsigned alternateKeysym(unsigned keysym);
bool isUnicodeKeysym(unsigned keysym);
bool isModifierKeysym(unsigned keysym);
bool isKeypadKeysym(unsigned keysym);
bool isVolumeKeysym(unsigned keysym);
// One character, or "F1" to "F19"; 0 otherwise.
unsigned keysymFromString(const char* text);
// "Enter", "Esc", "F1", ... for the special keys with a short name; null otherwise.
const char* keysymName(unsigned keysym);
// "Ctrl+Shift+Alt+" as set, then the key's name or upper-cased character.
plat::DString shortcutText(unsigned combination);
// One keysym per character up to end (null: the NUL). A character without a keysym,
// or a control character when not allowed, empties the result unless skipUnmapped.
std::vector<unsigned> utf8ToKeysyms(const char* begin, const char* end, bool allowControl,
                                    bool skipUnmapped);
bool hasControl(const std::set<unsigned>& keysyms);
bool hasShift(const std::set<unsigned>& keysyms);
bool hasAlt(const std::set<unsigned>& keysyms);

}  // namespace rfb

#endif
