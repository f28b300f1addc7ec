/*
 * Translates between key numberings by scanning small constant tables of pairs from front to back.
 * The four Option and Command keys are kept out of the virtual-key table: their keysym comes from
 * parameters whose current value is fetched on every call, so a changed setting takes effect with
 * the next key. Characters and keysyms go through the rfb conversions first or last, with the
 * tables here covering control characters, function keys and the keypad. For GNUstep events, X
 * keycode and character are weighed against each other to find a Mac virtual key, which the other
 * functions can then take.
 */
#include "ktutil/keyMapping.h"

#include <clocale>
#include <cctype>
#include <cwctype>

#include "rfb/keysym.h"

namespace ktutil {

namespace ks = rfb::ks;

namespace {

// The position in this list is the index into kChoiceKeysyms and is compared with kExtendedChars,
// so the three must change together. The list ends in nullptr because it is passed on without a
// count.
const char* const kChoices[] = {"Alt_L", "Alt_R", "Super_L", "Super_R", "ExtendedChars", nullptr};
// The last 0 only holds the place of "ExtendedChars", whose keysym depends on the key and is
// picked in keysymFromName before this array is read.
const unsigned kChoiceKeysyms[] = {ks::Alt_L, ks::Alt_R, ks::Super_L, ks::Super_R, 0};
const int kExtendedChars = 4;

// One row of a table. What the two numbers mean depends on the table: value is a keysym, a Cocoa
// flag or, in the GNUstep and X tables, a Mac virtual key.
struct KeyPair {
  int key;
  unsigned value;
};

// Searched in order; the first match wins.
const KeyPair kVirtualKeys[] = {
    {36, ks::Return},    {48, ks::Tab},       {51, ks::BackSpace}, {53, ks::Escape},
    {56, ks::Shift_L},   {57, ks::Caps_Lock}, {59, ks::Control_L}, {60, ks::Shift_R},
    {62, ks::Control_R}, {64, 0xffce},        {71, ks::Escape},    {76, ks::KP_Enter},
    {79, 0xffcf},        {80, 0xffd0},        {96, 0xffc2},        {97, 0xffc3},
    {98, 0xffc4},        {99, 0xffc0},        {100, 0xffc5},       {101, 0xffc6},
    {103, 0xffc8},       {105, 0xffca},       {106, 0xffcd},       {107, 0xffcb},
    {109, 0xffc7},       {111, 0xffc9},       {113, 0xffcc},       {114, ks::Help},
    {115, ks::Home},     {116, ks::Prior},    {117, ks::Delete},   {118, 0xffc1},
    {119, ks::End},      {120, 0xffbf},       {121, ks::Next},     {122, 0xffbe},
    {123, ks::Left},     {124, ks::Right},    {125, ks::Down},     {126, ks::Up},
};

// Left and right keys share a flag, so this table can only be searched by key; the flag alone does
// not tell the side.
const KeyPair kModifierFlags[] = {
    {56, kCocoaShift},   {60, kCocoaShift},   {58, kCocoaOption},  {61, kCocoaOption},
    {59, kCocoaControl}, {62, kCocoaControl}, {55, kCocoaCommand}, {54, kCocoaCommand},
};

// The Mac's system-defined key types (NX_KEYTYPE_*) and their keysyms.
const KeyPair kMediaKeys[] = {
    {0, 0x1008ff13},  {1, 0x1008ff11},  {2, 0x1008ff02},  {3, 0x1008ff03},  {5, ks::Help},
    {7, 0x1008ff12},  {13, 0x1008ff1a}, {14, 0x1008ff2c}, {15, 0x1008ff59}, {16, 0x1008ff14},
    {17, 0x1008ff17}, {18, 0x1008ff16}, {19, 0x1008ff97}, {20, 0x1008ff3e}, {21, 0x1008ff05},
    {22, 0x1008ff06}, {23, 0x1008ff04},
};
// One bit for each key type listed in kMediaKeys: 0xaf gives 0 to 3, 5 and 7, 0xe0 in the next
// byte gives 13 to 15, and 0xff gives 16 to 23. A row added to the table stays unreachable by key
// type until its bit is set here.
const unsigned kValidMediaKeys = 0xffe0af;
const int kMediaKeyTypes = 24;

// Position i stands for the Cocoa function-key character U+F700 + i.
const unsigned kFunctionKeyBase = 0xf700;
// The order is the data: ks::Home is at position 41 (0x29) and so stands for U+F729, the same
// character that kGnustepCharacters maps to key 115. Inserting or removing an entry shifts every
// later key.
const unsigned kFunctionKeys[] = {
    ks::Up,     ks::Down,    ks::Left,  ks::Right, 0xffbe,    0xffbf,   0xffc0,    0xffc1,
    0xffc2,     0xffc3,      0xffc4,    0xffc5,    0xffc6,    0xffc7,   0xffc8,    0xffc9,
    0xffca,     0xffcb,      0xffcc,    0xffcd,    0xffce,    0xffcf,   0xffd0,    0xffd1,
    0xffd2,     0xffd3,      0xffd4,    0xffd5,    0xffd6,    0xffd7,   0xffd8,    0xffd9,
    0xffda,     0xffdb,      0xffdc,    0xffdd,    0xffde,    0xffdf,   0xffe0,    ks::Insert,
    ks::Delete, ks::Home,    ks::Begin, ks::End,   ks::Prior, ks::Next, ks::Print, ks::Scroll_Lock,
    ks::Pause,  ks::Sys_Req, ks::Break,
};

// Keypad Enter (76) is not listed, since kVirtualKeys gives it a keysym of its own.
const int kKeypadKeys[] = {65, 67, 69, 75, 78, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 92};

// Taking the table by reference lets the compiler supply its length. The result points into the
// constant table, or is null when no row has the key.
template <size_t N>
const KeyPair* findKey(const KeyPair (&table)[N], int key) {
  for (const KeyPair& p : table)
    if (p.key == key) return &p;
  return nullptr;
}

// When several keys share a keysym the earliest row decides: Escape stands at 53 and 71, and the
// search returns 53.
template <size_t N>
const KeyPair* findKeysym(const KeyPair (&table)[N], unsigned keysym) {
  for (const KeyPair& p : table)
    if (p.value == keysym) return &p;
  return nullptr;
}

bool isKeypadKey(int virtualKey) {
  for (int k : kKeypadKeys)
    if (k == virtualKey) return true;
  return false;
}

// Characters that GNUstep gives the keys it reports: they name the key whatever the
// keyboard layout.
const KeyPair kGnustepCharacters[] = {
    {'\r', vk::Return}, {0x03, vk::KeypadEnter},
    {'\t', vk::Tab},    {0x19, vk::Tab},
    {0x1b, vk::Escape}, {0x7f, vk::Delete},
    {' ', vk::Space},   {0xf700, 126},
    {0xf701, 125},      {0xf702, 123},
    {0xf703, 124},      {0xf704, 122},
    {0xf705, 120},      {0xf706, 99},
    {0xf707, 118},      {0xf708, 96},
    {0xf709, 97},       {0xf70a, 98},
    {0xf70b, 100},      {0xf70c, 101},
    {0xf70d, 109},      {0xf70e, 103},
    {0xf70f, 111},      {0xf710, 105},
    {0xf711, 107},      {0xf712, 113},
    {0xf713, 106},      {0xf714, 64},
    {0xf715, 79},       {0xf716, 80},
    {0xf727, 114},      {0xf728, 117},
    {0xf729, 115},      {0xf72b, 119},
    {0xf72c, 116},      {0xf72d, 121},
    {0xf739, 71},       {0xf746, 114},
};

// X keycodes of the standard (evdev) layout for the keys whose characters do not tell:
// modifiers, and the keypad, whose digits and operators are the main keys' characters.
// GNUstep reports Command for Alt_L and Option for Alt_R, so those are the Command and
// Option keys; the Super keys take the remaining left Option and right Command places.
const KeyPair kX11KeyCodes[] = {
    {9, vk::Escape},
    {22, vk::Delete},
    {23, vk::Tab},
    {36, vk::Return},
    {65, vk::Space},
    {50, vk::Shift},
    {62, 60},
    {37, 59},
    {105, 62},
    {66, 57},
    {64, vk::LeftCommand},
    {108, vk::RightOption},
    {133, vk::LeftOption},
    {134, vk::RightCommand},
    {104, vk::KeypadEnter},
    {90, 82},
    {87, 83},
    {88, 84},
    {89, 85},
    {83, 86},
    {84, 87},
    {85, 88},
    {79, 89},
    {80, 91},
    {81, 92},
    {91, 65},
    {63, 67},
    {86, 69},
    {106, 75},
    {82, 78},
    {125, 81},
    {111, 126},
    {116, 125},
    {113, 123},
    {114, 124},
    {110, 115},
    {115, 119},
    {112, 116},
    {117, 121},
    {118, 114},
    {119, 117},
    {67, 122},
    {68, 120},
    {69, 99},
    {70, 118},
    {71, 96},
    {72, 97},
    {73, 98},
    {74, 100},
    {75, 101},
    {76, 109},
    {95, 103},
    {96, 111},
};

// The locale is created on the first call and kept for the life of the process, so callers must
// not free it. It is null when neither name can be loaded, and that result is kept too.
locale_t lowerCaseLocale() {
  // de_DE.UTF-8 is often not installed; any UTF-8 locale lowers the same letters.
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
    if (!l) l = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(0));
    return l;
  }();
  return locale;
}

}  // namespace

// kChoices is a compile-time constant, so it is ready before these global objects are constructed
// at start-up.
plat::EnumParameter leftOptKey("LeftOptKey", plat::LocDesc("ktutil_param_leftoptkey"),
                               "ExtendedChars", kChoices);
plat::EnumParameter rightOptKey("RightOptKey", plat::LocDesc("ktutil_param_rightoptkey"),
                                "ExtendedChars", kChoices);
plat::EnumParameter leftCmdKey("LeftCmdKey", plat::LocDesc("ktutil_param_leftcmdkey"), "Alt_L",
                               kChoices);
plat::EnumParameter rightCmdKey("RightCmdKey", plat::LocDesc("ktutil_param_rightcmdkey"), "Super_L",
                                kChoices);

// An unknown or null name gives 0. The index of "ExtendedChars" has to be handled before the array
// lookup, which would yield its placeholder 0.
unsigned keysymFromName(const char* name, bool rightOption) {
  if (!name) return 0;
  int i = plat::EnumParameter::indexOf(name, kChoices, -1);
  if (i < 0) return 0;
  if (i == kExtendedChars) return rightOption ? ks::Mode_switch : ks::ISO_Level3_Shift;
  return kChoiceKeysyms[i];
}

// The configurable keys are answered first, from the parameters. Only the right Option key passes
// true, so "ExtendedChars" on either Command key gives ISO_Level3_Shift.
unsigned keysymForKeyCode(int virtualKey) {
  switch (virtualKey) {
    case vk::LeftOption:
      return keysymFromName(leftOptKey.getValueName(), false);
    case vk::RightOption:
      return keysymFromName(rightOptKey.getValueName(), true);
    case vk::LeftCommand:
      return keysymFromName(leftCmdKey.getValueName(), false);
    case vk::RightCommand:
      return keysymFromName(rightCmdKey.getValueName(), false);
  }
  const KeyPair* p = findKey(kVirtualKeys, virtualKey);
  return p ? p->value : 0;
}

// Absence is -1 because 0 is itself a Mac virtual key.
int keyCodeForKeysym(unsigned keysym) {
  const KeyPair* p = findKeysym(kVirtualKeys, keysym);
  return p ? p->key : -1;
}

bool isExtendedCharsKey(int virtualKey) {
  unsigned keysym = keysymForKeyCode(virtualKey);
  return keysym == ks::Mode_switch || keysym == ks::ISO_Level3_Shift;
}

// The range test must come before the shift, because shifting by a negative count or by the full
// width of the type is undefined.
unsigned keysymForMediaKey(int keyType) {
  if (keyType < 0 || keyType >= kMediaKeyTypes || !(kValidMediaKeys & (1u << keyType))) return 0;
  const KeyPair* p = findKey(kMediaKeys, keyType);
  return p ? p->value : 0;
}

// Key type 0 is a real entry, so absence has to be -1.
int mediaKeyForKeysym(unsigned keysym) {
  const KeyPair* p = findKeysym(kMediaKeys, keysym);
  return p ? p->key : -1;
}

// The character alone cannot tell a keypad digit from the one in the main row, so the virtual key
// decides. A keypad key whose keysym has no alternate keeps the ordinary one.
unsigned keysymForCharacter(int codePoint, int virtualKey) {
  unsigned keysym = rfb::unicodeToKeysym(codePoint);
  if (isKeypadKey(virtualKey)) {
    if (unsigned keypad = rfb::alternateKeysym(keysym)) return keypad;
  }
  return keysym;
}

// Carriage return and line feed both become Return, so either line ending types the same key.
unsigned keysymForTypedCharacter(unsigned codePoint) {
  switch (codePoint) {
    case '\r':
    case '\n':
      return ks::Return;
    case '\t':
      return ks::Tab;
    case '\b':
      return ks::BackSpace;
    case 0x1b:
      return ks::Escape;
  }
  return rfb::unicodeToKeysym(int(codePoint));
}

// A keysym with a character is answered by that character. Otherwise its position in kFunctionKeys
// is added to the base: 0xffc2 is at position 8 and gives U+F708.
unsigned keyEquivalentForKeysym(unsigned keysym) {
  if (int c = rfb::keysymToUnicode(keysym)) return unsigned(c);
  for (size_t i = 0; i < sizeof kFunctionKeys / sizeof kFunctionKeys[0]; ++i)
    if (kFunctionKeys[i] == keysym) return kFunctionKeyBase + unsigned(i);
  return 0;
}

// Keys without a row give 0, Caps Lock (57) among them.
int modifierFlagForKeyCode(int virtualKey) {
  const KeyPair* p = findKey(kModifierFlags, virtualKey);
  return p ? int(p->value) : 0;
}

// Command becomes the control bit, so Command+Shift turns into kControlBit and kShiftBit.
unsigned toolkitModifiersFromCocoa(unsigned flags) {
  unsigned bits = 0;
  if (flags & kCocoaShift) bits |= rfb::kShiftBit;
  if (flags & kCocoaCommand) bits |= rfb::kControlBit;
  if (flags & kCocoaOption) bits |= rfb::kAltBit;
  return bits;
}

// The control bit comes back as Command, so kCocoaControl is never set here.
unsigned cocoaModifiersFromToolkit(unsigned bits) {
  unsigned flags = 0;
  if (bits & rfb::kShiftBit) flags |= kCocoaShift;
  if (bits & rfb::kControlBit) flags |= kCocoaCommand;
  if (bits & rfb::kAltBit) flags |= kCocoaOption;
  return flags;
}

// The limit of 128 also keeps the argument of tolower within the range it accepts. Above it,
// U+00C4 becomes U+00E4; with no usable locale the character is returned unchanged.
int toLowerChar(unsigned character) {
  if (character < 128) return tolower(int(character));
  locale_t locale = lowerCaseLocale();
  return locale ? int(towlower_l(wint_t(character), locale)) : int(character);
}

int virtualKeyForGnustepEvent(int x11KeyCode, unsigned character) {
  // Digits and operators are the same characters on the keypad: there the keycode tells.
  const KeyPair* byCode = findKey(kX11KeyCodes, x11KeyCode);
  // X keycode 87 with character '1' gives keypad key 83. An event without a character, as from a
  // modifier, can only be told by its keycode.
  if (byCode && (isKeypadKey(int(byCode->value)) || !character)) return int(byCode->value);
  if (const KeyPair* byCharacter = findKey(kGnustepCharacters, int(character)))
    return int(byCharacter->value);
  // An ordinary letter is in neither table and ends as vk::None, while a known keycode with an
  // unlisted character still gives its key.
  return byCode ? int(byCode->value) : vk::None;
}

}  // namespace ktutil
