// Keysym tables and conversions.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "rfb/keysym.h"
#include "rfb/keysymTable.h"

using namespace rfb;

// Pins the layout of the table: five control keys first, then one run in strictly rising code
// point order from 0x100 to 0x318e. Latin-1 characters need no entry, as their keysym equals their
// code point.
TEST(KeysymTable, HoldsTheControlKeysThenEachLegacyGroupSortedByCodePoint) {
  ASSERT_EQ(748, keysymUnicodeTableSize);
  const KeysymUnicode control[] = {{ks::BackSpace, 0x08},
                                   {ks::Tab, 0x09},
                                   {ks::Return, 0x0a},
                                   {ks::Escape, 0x1b},
                                   {ks::Delete, 0x7f}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(control[i].keysym, keysymUnicodeTable[i].keysym) << i;
    EXPECT_EQ(control[i].codePoint, keysymUnicodeTable[i].codePoint) << i;
  }
  EXPECT_EQ(0x100u, keysymUnicodeTable[5].codePoint);
  EXPECT_EQ(0x318eu, keysymUnicodeTable[keysymUnicodeTableSize - 1].codePoint);

  // Both columns must be free of duplicates, otherwise one of the two conversions would have two
  // possible answers for the same input.
  std::set<unsigned> keysyms, codePoints;
  std::map<unsigned, int> groups;
  for (int i = 0; i < keysymUnicodeTableSize; ++i) {
    const KeysymUnicode& e = keysymUnicodeTable[i];
    EXPECT_TRUE(keysyms.insert(e.keysym).second) << std::hex << e.keysym;
    EXPECT_TRUE(codePoints.insert(e.codePoint).second) << std::hex << e.codePoint;
    // Entry 5 opens the sorted run, so comparing with the entry before it starts at 6; the control
    // keys are not part of that order.
    if (i > 5) {
      EXPECT_LT(keysymUnicodeTable[i - 1].codePoint, e.codePoint) << i;
    }
    // Entries are counted by the high byte of the keysym, which tells the legacy character sets
    // apart. The euro sign, 0x20ac, is counted alone under 0x20. The counts add up to 743, and
    // with the five control keys to 748.
    if (i >= 5) ++groups[e.keysym == 0x20ac ? 0x20 : e.keysym >> 8];
  }
  const std::map<unsigned, int> expected = {{0x01, 57}, {0x02, 22}, {0x03, 35}, {0x04, 64},
                                            {0x05, 48}, {0x06, 93}, {0x07, 71}, {0x08, 39},
                                            {0x09, 23}, {0x0a, 77}, {0x0b, 8},  {0x0c, 28},
                                            {0x0d, 83}, {0x0e, 91}, {0x13, 3},  {0x20, 1}};
  EXPECT_EQ(expected, groups);

  // Spot checks across the groups, so that a table which is consistent in itself but holds wrong
  // pairs would still be noticed.
  const KeysymUnicode examples[] = {{0x01a1, 0x0104}, {0x06c1, 0x0430}, {0x07d9, 0x03a9},
                                    {0x0aa6, 0x2008}, {0x0eff, 0x20a9}, {0x13bc, 0x0152},
                                    {0x20ac, 0x20ac}};
  for (const KeysymUnicode& e : examples) {
    EXPECT_EQ(e.keysym, unicodeToKeysym(int(e.codePoint))) << std::hex << e.codePoint;
    EXPECT_EQ(int(e.codePoint), keysymToUnicode(e.keysym)) << std::hex << e.keysym;
  }
}

// The table must give the same pair from either side. This catches a lookup that misses entries,
// for example at the ends of the table or where the control keys meet the sorted run.
TEST(KeysymTable, EveryPairConvertsBothWays) {
  for (int i = 0; i < keysymUnicodeTableSize; ++i) {
    const KeysymUnicode& e = keysymUnicodeTable[i];
    EXPECT_EQ(e.keysym, unicodeToKeysym(int(e.codePoint))) << std::hex << e.codePoint;
    EXPECT_EQ(int(e.codePoint), keysymToUnicode(e.keysym)) << std::hex << e.keysym;
  }
}

// Latin-1 maps to itself, a legacy keysym wins where there is one (0x416 gives 0x6f6, not
// 0x1000416), and other characters get 0x1000000 added: 0x1f600 gives 0x101f600. Zero means no
// keysym: for control characters without a key of their own, for negative values and for values
// above 0x10ffff. Line feed is Return, while carriage return, 0x0d, has none.
TEST(Keysym, UnicodeToKeysym) {
  const struct {
    int cp;
    unsigned keysym;
  } cases[] = {
      {'a', 'a'},
      {0xe9, 0xe9},
      {0x7e, 0x7e},
      {0xa0, 0xa0},
      {0x20ac, 0x20ac},
      {0x1f600, 0x101f600},
      {0x10ffff, 0x110ffff},
      {0x110000, 0},
      {0x07, 0},
      {0x0a, ks::Return},
      {0x0d, 0},
      {0x7f, ks::Delete},
      {0x9f, 0},
      {-1, 0},
      {0x416, 0x6f6},
      {0x5d0, 0xce0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.keysym, unicodeToKeysym(c.cp)) << std::hex << c.cp;
}

// Keys that type a character convert even without a direct table pair: keypad 5 (0xffb5) gives '5'
// and KP_Enter a line feed. Keysym 0x7f gives 0, since the Delete key has its own keysym and 0x7f
// is only its code point. The Unicode form is accepted for plain ASCII too, but not for a control
// character such as 0x1000007.
TEST(Keysym, KeysymToUnicode) {
  const struct {
    unsigned keysym;
    int cp;
  } cases[] = {
      {0xffb5, 0x35},    {0x1000416, 0x416}, {ks::Return, 0x0a},   {ks::Shift_L, 0},
      {0x1000041, 0x41}, {0x1000007, 0},     {ks::KP_Enter, 0x0a}, {0x7f, 0},
      {0x1f, 0},         {0xe9, 0xe9},       {0x101f600, 0x1f600}, {ks::KP_Space, ' '},
      {0xfe03, 0},       {0x12345678, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.cp, keysymToUnicode(c.keysym)) << std::hex << c.keysym;
}

// Three related mappings. The legacy form only replaces a Unicode keysym by its older equivalent
// and leaves Alt_R alone. The canonical form does that first and then folds twin keys into one, so
// Alt_R becomes Alt_L and KP_Enter becomes Return. The alternate form gives the other key of such
// a pair, in either direction, or 0 if the key has no twin.
TEST(Keysym, CanonicalLegacyAndAlternateForms) {
  const struct {
    unsigned keysym, canonical, legacy, alternate;
  } cases[] = {
      {0x10000e9, 0xe9, 0xe9, 0},
      {0x1000430, 0x6c1, 0x6c1, 0},
      {ks::Alt_R, ks::Alt_L, ks::Alt_R, ks::Alt_L},
      {ks::Alt_L, ks::Alt_L, ks::Alt_L, ks::Alt_R},
      {ks::KP_Enter, ks::Return, ks::KP_Enter, ks::Return},
      {ks::Return, ks::Return, ks::Return, ks::KP_Enter},
      {'1', '1', '1', 0xffb1},
      {ks::Mode_switch, ks::ISO_Level3_Shift, ks::Mode_switch, ks::ISO_Level3_Shift},
      {0x1000020, ' ', ' ', ks::KP_Space},  // through the legacy form, not aliased back
      {'a', 'a', 'a', 0},
      {0x101f600, 0x101f600, 0x101f600, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.canonical, canonicalKeysym(c.keysym)) << std::hex << c.keysym;
    EXPECT_EQ(c.legacy, legacyKeysym(c.keysym)) << std::hex << c.keysym;
    // The last column is compared only for keysyms below the Unicode range; rows at or above it
    // check the first two mappings alone.
    if (c.keysym < kUnicodeKeysymBase) {
      EXPECT_EQ(c.alternate, alternateKeysym(c.keysym)) << std::hex << c.keysym;
    }
  }
}

// Walks the whole range of function and modifier keysyms and looks for those that canonicalKeysym
// changes. No two may fold into the same main key, because alternateKeysym can return just one
// partner and must lead back to the key that was folded.
TEST(Keysym, EveryFoldedKeyHasADistinctMainKey) {
  std::set<unsigned> mains;
  int folded = 0;
  for (unsigned k = 0xfe00; k <= 0xffff; ++k) {
    unsigned main = canonicalKeysym(k);
    // A key that is its own canonical form is not folded and does not count.
    if (main == k) continue;
    ++folded;
    EXPECT_TRUE(mains.insert(main).second) << std::hex << k;
    EXPECT_EQ(k, alternateKeysym(main)) << std::hex << k;
  }
  EXPECT_EQ(42, folded);
}

// The rows sit on both sides of the range limits: 0xffe0 is no modifier but Shift_L (0xffe1) is,
// 0xfe0f is one but 0xfe10 is not, and the keypad range stops at KP_Equal, right before F1.
TEST(Keysym, KeyClasses) {
  const struct {
    unsigned keysym;
    bool modifier, keypad, volume;
  } cases[] = {
      {ks::Shift_L, true, false, false},  {0xffef, true, false, false},
      {0xffe0, false, false, false},      {ks::Mode_switch, true, false, false},
      {0xff7f, true, false, false},       {0xfe01, true, false, false},
      {0xfe0f, true, false, false},       {0xfe10, false, false, false},
      {ks::KP_Space, false, true, false}, {ks::KP_Equal, false, true, false},
      {ks::F1, false, false, false},      {0x1008ff11, false, false, true},
      {0x1008ff13, false, false, true},   {0x1008ff14, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.modifier, isModifierKeysym(c.keysym)) << std::hex << c.keysym;
    EXPECT_EQ(c.keypad, isKeypadKeysym(c.keysym)) << std::hex << c.keysym;
    EXPECT_EQ(c.volume, isVolumeKeysym(c.keysym)) << std::hex << c.keysym;
  }
}

// Accepts F1 to F19 or a single UTF-8 character. F19 is 0xffbe + 18 = 0xffd0. A lone "F" is the
// letter, while trailing text, a sign, a number out of range or one too big for an int gives 0, as
// do null, empty and broken UTF-8.
TEST(Keysym, KeysymFromString) {
  const struct {
    const char* text;
    unsigned keysym;
  } cases[] = {
      {"F19", 0xffd0}, {"F20", 0},         {"F", 0x46},         {"F1", 0xffbe},
      {"F0", 0},       {"F1x", 0},         {"Fx", 0},           {"F-1", 0},
      {"a", 'a'},      {"\xc3\xa9", 0xe9}, {"\xd0\x96", 0x6f6}, {"ab", 0},
      {"", 0},         {nullptr, 0},       {"\xc3", 0},         {"F99999999999", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.keysym, keysymFromString(c.text)) << (c.text ? c.text : "null");
}

// Modifier names come out in the fixed order Ctrl, Shift, Alt, whatever order the bits were
// combined in. An ASCII letter is shown in upper case, but 0xe9 keeps its lower case. A modifier
// without a key ends in a plus sign.
TEST(Keysym, ShortcutText) {
  const struct {
    unsigned combination;
    const char* text;
  } cases[] = {
      {'Q' | kControlBit | kShiftBit, "Ctrl+Shift+Q"},
      {0xffbe, "F1"},
      {'q', "Q"},
      {0xfe03, "[Unknown key]"},
      {kAltBit, "Alt+"},
      {kAltBit | kShiftBit | kControlBit | ks::Return, "Ctrl+Shift+Alt+Enter"},
      {ks::KP_Enter, "\n"},  // no name of its own: its character
      {0xe9, "\xc3\xa9"},
      {0x1000430, "\xd0\xb0"},
      {ks::Delete, "Del"},
      {0, ""},
  };
  for (const auto& c : cases) {
    plat::DString text = shortcutText(c.combination);
    // An empty result may come back as a null pointer, and std::string must not be built from one.
    EXPECT_EQ(std::string(c.text), std::string(text.c_str() ? text.c_str() : ""))
        << std::hex << c.combination;
  }
}

TEST(Keysym, Utf8ToKeysyms) {
  const std::vector<unsigned> ab = {'a', 'b'};
  // By default one character that cannot be converted empties the whole result; skipUnmapped drops
  // just that character. allowControl admits only control characters that have a key, so 0x09
  // passes and 0x07 does not. The split literals keep a following "b" from being read as part of
  // the hex escape.
  const struct {
    const char* name;
    std::string text;
    int length;  // -1: up to the NUL
    bool allowControl, skipUnmapped;
    std::vector<unsigned> expected;
  } cases[] = {
      {"control refused", "a\tb", -1, false, false, {}},
      {"control skipped", "a\tb", -1, false, true, ab},
      {"control allowed", "a\tb", -1, true, false, {'a', ks::Tab, 'b'}},
      {"unmapped control", std::string("a\x07") + "b", -1, true, false, {}},
      {"end cuts", "abc", 2, false, false, ab},
      {"NUL ends", std::string("ab\0c", 4), 4, false, false, ab},
      {"bad byte",
       "a\xff"
       "b",
       -1,
       false,
       false,
       {}},
      {"bad byte skipped",
       "a\xff"
       "b",
       -1, false, true, ab},
      {"cut sequence", "a\xc3\xa9", 2, false, false, {}},
      {"cut sequence skipped", "a\xc3\xa9", 2, false, true, {'a'}},
      {"multibyte", "\xc3\xa9\xe2\x82\xac", -1, false, false, {0xe9, 0x20ac}},
      {"astral", "\xf0\x9f\x98\x80", -1, false, false, {0x101f600}},
      {"empty", "", -1, false, false, {}},
  };
  for (const auto& c : cases) {
    const char* begin = c.text.c_str();
    // A null end means reading up to the NUL. With an explicit end the text may be cut inside a
    // character: two bytes of "a\xc3\xa9" leave half a sequence, which counts as a bad byte.
    const char* end = c.length < 0 ? nullptr : begin + c.length;
    EXPECT_EQ(c.expected, utf8ToKeysyms(begin, end, c.allowControl, c.skipUnmapped)) << c.name;
  }
  EXPECT_TRUE(utf8ToKeysyms(nullptr, nullptr, true, true).empty());
  const char* same = "abc";
  EXPECT_TRUE(utf8ToKeysyms(same, same, true, true).empty());
}

TEST(Keysym, HeldModifiers) {
  EXPECT_TRUE(hasControl({ks::Control_R}));
  EXPECT_TRUE(hasShift({'a', ks::Shift_L}));
  EXPECT_TRUE(hasAlt({ks::Alt_R}));
  // Super, Meta and the level 3 shift are separate keys and do not count as Alt.
  EXPECT_FALSE(hasAlt({ks::Super_L, ks::Meta_L, ks::ISO_Level3_Shift}));
  EXPECT_FALSE(hasControl({}));
  EXPECT_FALSE(hasShift({ks::Control_L}));
}
