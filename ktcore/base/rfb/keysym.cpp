/*
 * Translates between Unicode code points, X11 keysyms and readable key text, and classifies
 * keysyms by range. Printable Latin-1 characters are their own keysyms; other lookups go through
 * hash maps built from the generated table and the alias list, and code points without a legacy
 * keysym are packed above kUnicodeKeysymBase. The string parsers feed decoded characters to
 * unicodeToKeysym, while shortcutText goes the other way through keysymName and keysymToUnicode. A
 * keysym or code point of 0 means that there is none.
 */
#include "rfb/keysym.h"

#include <cstring>
#include <unordered_map>

#include "plat/utf8.h"
#include "rfb/keysymTable.h"

namespace rfb {

namespace {

// Each pair is used in both directions, so a canonical keysym should appear only once in the list:
// emplace keeps the first entry, and a later alias of the same key could not be found from it.
struct Alias {
  unsigned keysym, canonical;
};

// Right-hand modifiers and keypad keys, and the main keys they fold onto.
const Alias kAliases[] = {
    {ks::Shift_R, ks::Shift_L},
    {ks::Control_R, ks::Control_L},
    {0xffe8, ks::Meta_L},
    {ks::Alt_R, ks::Alt_L},
    {ks::Super_R, ks::Super_L},
    {0xffee, 0xffed},  // Hyper_R, Hyper_L
    {ks::Mode_switch, ks::ISO_Level3_Shift},
    {ks::KP_Space, ' '},
    {ks::KP_Tab, ks::Tab},
    {ks::KP_Enter, ks::Return},
    {0xff91, 0xffbe},  // KP_F1 .. KP_F4: F1 .. F4
    {0xff92, 0xffbf},
    {0xff93, 0xffc0},
    {0xff94, 0xffc1},
    {ks::KP_Home, ks::Home},
    {0xff96, ks::Left},
    {0xff97, ks::Up},
    {0xff98, ks::Right},
    {0xff99, ks::Down},
    {0xff9a, ks::Prior},
    {0xff9b, ks::Next},
    {0xff9c, ks::End},
    {0xff9d, ks::Begin},
    {0xff9e, ks::Insert},
    {ks::KP_Delete, ks::Delete},
    {ks::KP_Equal, '='},
    {0xffaa, '*'},
    {0xffab, '+'},
    {0xffac, ','},
    {0xffad, '-'},
    {0xffae, '.'},
    {0xffaf, '/'},
    {0xffb0, '0'},
    {0xffb1, '1'},
    {0xffb2, '2'},
    {0xffb3, '3'},
    {0xffb4, '4'},
    {0xffb5, '5'},
    {0xffb6, '6'},
    {0xffb7, '7'},
    {0xffb8, '8'},
    {0xffb9, '9'},
};

struct KeyName {
  unsigned keysym;
  const char* name;
};

const KeyName kNames[] = {
    {ks::BackSpace, "BkSp"}, {ks::Tab, "Tab"},    {ks::Return, "Enter"}, {ks::Escape, "Esc"},
    {ks::Home, "Home"},      {ks::Left, "Left"},  {ks::Up, "Up"},        {ks::Right, "Right"},
    {ks::Down, "Down"},      {ks::Prior, "PgUp"}, {ks::Next, "PgDn"},    {ks::End, "End"},
    {ks::Insert, "Ins"},     {0xffbe, "F1"},      {0xffbf, "F2"},        {0xffc0, "F3"},
    {0xffc1, "F4"},          {0xffc2, "F5"},      {0xffc3, "F6"},        {0xffc4, "F7"},
    {0xffc5, "F8"},          {0xffc6, "F9"},      {0xffc7, "F10"},       {0xffc8, "F11"},
    {ks::F12, "F12"},        {ks::Delete, "Del"},
};

const int kLastFunctionKey = 19;  // "F1" .. "F19" are read by keysymFromString
// 21 bits, enough for code points up to U+10FFFF.
const unsigned kUnicodeKeysymBits = 0x1fffff;

// Built once, on first use; read-only afterwards.
struct Maps {
  Maps() {
    for (int i = 0; i < keysymUnicodeTableSize; ++i) {
      toKeysym.emplace(keysymUnicodeTable[i].codePoint, keysymUnicodeTable[i].keysym);
      toUnicode.emplace(keysymUnicodeTable[i].keysym, keysymUnicodeTable[i].codePoint);
    }
    for (const Alias& a : kAliases) {
      toCanonical.emplace(a.keysym, a.canonical);
      toAlias.emplace(a.canonical, a.keysym);
    }
  }
  std::unordered_map<unsigned, unsigned> toKeysym, toUnicode, toCanonical, toAlias;
};

const Maps& maps() {
  // A local static is initialised once even when several threads arrive together, and being const
  // it can then be read without a lock.
  static const Maps instance;
  return instance;
}

bool isPrintableLatin1(unsigned c) { return (c >= 32 && c <= 126) || (c >= 160 && c <= 255); }

// Returns 0 for a missing key, so a stored 0 could not be told from a miss.
unsigned find(const std::unordered_map<unsigned, unsigned>& map, unsigned key) {
  auto i = map.find(key);
  return i == map.end() ? 0 : i->second;
}

}  // namespace

bool isUnicodeKeysym(unsigned keysym) {
  return (keysym & ~kUnicodeKeysymBits) == kUnicodeKeysymBase;
}

// The table is asked before the range test, which lets control codes below 256 reach their key.
// U+0041 gives 0x41, and U+1F600, which has no legacy keysym, gives 0x101f600.
unsigned unicodeToKeysym(int codePoint) {
  if (codePoint >= 0 && isPrintableLatin1(unsigned(codePoint))) return unsigned(codePoint);
  if (unsigned keysym = find(maps().toKeysym, unsigned(codePoint))) return keysym;
  if (codePoint >= 256 && codePoint <= plat::kMaxCodePoint)
    return kUnicodeKeysymBase | unsigned(codePoint);
  return 0;
}

unsigned legacyKeysym(unsigned keysym) {
  // 0x1000041 becomes 0x41. A Unicode keysym for a code point below 256 that is neither printable
  // nor in the table becomes 0.
  return isUnicodeKeysym(keysym) ? unicodeToKeysym(int(keysym & kUnicodeKeysymBits)) : keysym;
}

unsigned canonicalKeysym(unsigned keysym) {
  // Must come before the alias lookup, because the aliases are listed by legacy keysym.
  keysym = legacyKeysym(keysym);
  unsigned canonical = find(maps().toCanonical, keysym);
  return canonical ? canonical : keysym;
}

int keysymToUnicode(unsigned keysym) {
  if (keysym < 256) return isPrintableLatin1(keysym) ? int(keysym) : 0;
  unsigned c = canonicalKeysym(keysym);
  // Checked again because folding can land in Latin-1: the keypad key 0xffb5 becomes '5' here.
  if (c < 256) return isPrintableLatin1(c) ? int(c) : 0;
  if (isUnicodeKeysym(c)) return int(c & kUnicodeKeysymBits);
  return int(find(maps().toUnicode, c));
}

// KP_Enter gives Return and Return gives KP_Enter. The keysym is looked up as it is, without
// legacyKeysym.
unsigned alternateKeysym(unsigned keysym) {
  if (unsigned canonical = find(maps().toCanonical, keysym)) return canonical;
  return find(maps().toAlias, keysym);
}

bool isModifierKeysym(unsigned keysym) {
  // The first range also takes in Caps_Lock, and the last one ISO_Level3_Shift.
  return (keysym >= ks::Shift_L && keysym <= 0xffef) || keysym == ks::Mode_switch ||
         keysym == 0xff7f || (keysym >= 0xfe01 && keysym <= 0xfe0f);
}

// The range ends at 0xffbd, directly below F1.
bool isKeypadKeysym(unsigned keysym) { return keysym >= ks::KP_Space && keysym <= ks::KP_Equal; }

bool isVolumeKeysym(unsigned keysym) { return keysym >= 0x1008ff11 && keysym <= 0x1008ff13; }

unsigned keysymFromString(const char* text) {
  if (!text || !*text) return 0;
  const char* pos = text + 1;
  unsigned char lead = (unsigned char)text[0];
  int cp = lead < 0x80 ? lead : plat::utf8Decode(lead, &pos, 4);
  // Tested before the function keys, so a lone "F" is the letter.
  if (cp > 0 && *pos == '\0') return unicodeToKeysym(cp);
  if (text[0] != 'F' || !text[1]) return 0;
  int n = 0;
  for (const char* d = text + 1; *d; ++d) {
    if (*d < '0' || *d > '9') return 0;
    n = n * 10 + (*d - '0');
    // Checked after each digit, so a long run of digits cannot overflow n.
    if (n > kLastFunctionKey) return 0;
  }
  // F1 directly follows KP_Equal, so "F12" gives 0xffbd + 12 = 0xffc9. "F0" is refused.
  return n >= 1 ? ks::KP_Equal + unsigned(n) : 0;
}

const char* keysymName(unsigned keysym) {
  for (const KeyName& k : kNames)
    if (k.keysym == keysym) return k.name;
  return nullptr;
}

plat::DString shortcutText(unsigned combination) {
  plat::DString text;
  if (combination & kControlBit) text.append("Ctrl+");
  if (combination & kShiftBit) text.append("Shift+");
  if (combination & kAltBit) text.append("Alt+");
  unsigned keysym = combination & kKeysymMask;
  // Modifiers alone leave the trailing plus, as in "Ctrl+".
  if (keysym == 0) return text;
  if (const char* name = keysymName(keysym)) {
    text.append(name);
    return text;
  }
  int c = keysymToUnicode(keysym);
  // Only ASCII letters are raised: kControlBit with 'c' reads "Ctrl+C".
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c == 0)
    text.append("[Unknown key]");
  else
    text.appendCodePoint(c, 1);
  return text;
}

std::vector<unsigned> utf8ToKeysyms(const char* begin, const char* end, bool allowControl,
                                    bool skipUnmapped) {
  std::vector<unsigned> out;
  if (!begin || begin == end) return out;
  const char* pos = begin;
  while (!end || pos < end) {
    unsigned char lead = (unsigned char)*pos++;
    int cp = lead;
    // The lead byte is already consumed, so the + 1 counts it among the bytes left. Without an end
    // the limit is 4, the longest UTF-8 sequence.
    if (lead >= 0x80) cp = plat::utf8Decode(lead, &pos, end ? int(end - pos) + 1 : 4);
    // A NUL ends the text even before end, keeping what was collected.
    if (cp == 0) break;
    // A negative result from the decoder is treated like a character without a keysym.
    unsigned keysym = cp > 0 ? unicodeToKeysym(cp) : 0;
    if (keysym != 0 && (cp >= 32 || allowControl)) {
      out.push_back(keysym);
    } else if (!skipUnmapped) {
      out.clear();
      break;
    }
  }
  return out;
}

// This and the next two accept either side's key, so the set need not be canonicalised first.
bool hasControl(const std::set<unsigned>& keysyms) {
  return keysyms.count(ks::Control_L) || keysyms.count(ks::Control_R);
}

bool hasShift(const std::set<unsigned>& keysyms) {
  return keysyms.count(ks::Shift_L) || keysyms.count(ks::Shift_R);
}

bool hasAlt(const std::set<unsigned>& keysyms) {
  return keysyms.count(ks::Alt_L) || keysyms.count(ks::Alt_R);
}

}  // namespace rfb
