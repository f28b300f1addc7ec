// Mac virtual keys, media keys, characters and modifier flags against keysyms.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ktutil/keyMapping.h"
#include "plat/LogDestMem.h"
#include "rfb/keysym.h"

namespace ks = rfb::ks;
using namespace ktutil;

namespace {

// The tests set parameters at this priority and the fixture unsets the same one, so the two must
// stay equal.
const int kTestPriority = 40;

// The four key parameters are shared by the whole process. Removing the overrides in the
// destructor restores the defaults even when an ASSERT ends a test early, so the tests that follow
// do not depend on order.
class KeyParameters : public testing::Test {
protected:
  ~KeyParameters() override {
    for (plat::EnumParameter* p : {&leftOptKey, &rightOptKey, &leftCmdKey, &rightCmdKey})
      p->unsetParam(kTestPriority, false);
  }
};

}  // namespace

TEST_F(KeyParameters, DefaultsAndChoicesOfTheFourConfigurableKeys) {
  // The defaults must be checked before the loop below overrides them.
  EXPECT_EQ(ks::ISO_Level3_Shift, keysymForKeyCode(vk::LeftOption));
  EXPECT_EQ(ks::Mode_switch, keysymForKeyCode(vk::RightOption));
  EXPECT_EQ(ks::Alt_L, keysymForKeyCode(vk::LeftCommand));
  EXPECT_EQ(ks::Super_L, keysymForKeyCode(vk::RightCommand));
  EXPECT_TRUE(isExtendedCharsKey(vk::LeftOption));
  EXPECT_TRUE(isExtendedCharsKey(vk::RightOption));
  EXPECT_FALSE(isExtendedCharsKey(vk::LeftCommand));

  // The cases run in order and their settings stay until the fixture is destroyed. Values match
  // without regard to case, and "ExtendedChars" depends on the key: right Command gives
  // ISO_Level3_Shift while right Option gives Mode_switch.
  const struct {
    plat::EnumParameter* parameter;
    int key;
    const char* value;
    unsigned keysym;
  } cases[] = {
      {&rightCmdKey, vk::RightCommand, "super_r", ks::Super_R},
      {&rightCmdKey, vk::RightCommand, "ExtendedChars", ks::ISO_Level3_Shift},
      {&rightOptKey, vk::RightOption, "EXTENDEDCHARS", ks::Mode_switch},
      {&leftOptKey, vk::LeftOption, "Alt_R", ks::Alt_R},
      {&leftCmdKey, vk::LeftCommand, "Super_L", ks::Super_L},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.parameter->setParam(c.value, kTestPriority)) << c.value;
    EXPECT_EQ(c.keysym, keysymForKeyCode(c.key)) << c.value;
  }
  // Left Option was set to Alt_R in the loop, so it no longer counts as an extended characters
  // key, although it did by default.
  EXPECT_FALSE(isExtendedCharsKey(vk::LeftOption));
  EXPECT_EQ(-1, keyCodeForKeysym(ks::Super_L));  // configurable keys are not found back
}

// The flag matters only for "ExtendedChars", where true selects Mode_switch and false
// ISO_Level3_Shift. An unknown name and a null pointer both give 0, which stands for no keysym.
TEST(KeyMapping, KeysymFromName) {
  EXPECT_EQ(ks::Alt_L, keysymFromName("alt_l", false));
  EXPECT_EQ(ks::Super_R, keysymFromName("Super_R", true));
  EXPECT_EQ(ks::Mode_switch, keysymFromName("ExtendedChars", true));
  EXPECT_EQ(ks::ISO_Level3_Shift, keysymFromName("ExtendedChars", false));
  EXPECT_EQ(0u, keysymFromName("Meta_L", false));
  EXPECT_EQ(0u, keysymFromName(nullptr, false));
}

// Zero means that the table has no keysym for the key. That covers keys that type characters, such
// as 0 and 49, as well as -1 and 127, so callers need no range check of their own.
TEST(KeyMapping, VirtualKeyTable) {
  const struct {
    int key;
    unsigned keysym;
  } cases[] = {
      {0, 0},
      {36, ks::Return},
      {48, ks::Tab},
      {51, ks::BackSpace},
      {53, ks::Escape},
      {71, ks::Escape},
      {76, ks::KP_Enter},
      {64, 0xffce},
      {122, ks::F1},
      {111, ks::F12},
      {117, ks::Delete},
      {126, ks::Up},
      {57, ks::Caps_Lock},
      {49, 0},
      {-1, 0},
      {127, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.keysym, keysymForKeyCode(c.key)) << c.key;
  EXPECT_EQ(53, keyCodeForKeysym(ks::Escape));  // the first of the two Escape keys
  EXPECT_EQ(76, keyCodeForKeysym(ks::KP_Enter));
  EXPECT_EQ(-1, keyCodeForKeysym('a'));
  // Each key with a keysym must be found back from it, which also proves that no two of them share
  // one. Key 71 is left out because Escape leads back to 53, and the four configurable keys
  // because the reverse lookup does not know them.
  for (int key = 0; key < 128; ++key) {
    unsigned keysym = keysymForKeyCode(key);
    if (keysym && key != 71 && key != vk::LeftOption && key != vk::RightOption &&
        key != vk::LeftCommand && key != vk::RightCommand) {
      EXPECT_EQ(key, keyCodeForKeysym(keysym)) << key;
    }
  }
}

// Types without a keysym give 0, including -1 and 31. The way back is tried only for nonzero
// keysyms, since many types share the 0 and it could not name one of them.
TEST(KeyMapping, MediaKeys) {
  const struct {
    int type;
    unsigned keysym;
  } cases[] = {{0, 0x1008ff13},  {1, 0x1008ff11}, {4, 0},  {5, ks::Help},
               {6, 0},           {7, 0x1008ff12}, {12, 0}, {13, 0x1008ff1a},
               {23, 0x1008ff04}, {24, 0},         {-1, 0}, {31, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.keysym, keysymForMediaKey(c.type)) << c.type;
    if (c.keysym) {
      EXPECT_EQ(c.type, mediaKeyForKeysym(c.keysym)) << c.type;
    }
  }
  EXPECT_EQ(-1, mediaKeyForKeysym(ks::Return));
}

// Both the character and the key must belong to the keypad: '5' on key 87 gives 0xffb5, but '5' on
// key 23 and 'a' on key 87 keep their own keysyms. A character beyond Latin-1 is still converted
// on a keypad key, as 0x416 to 0x6f6 shows.
TEST(KeyMapping, CharactersTypedOnTheKeypadGiveKeypadKeysyms) {
  const struct {
    int cp, key;
    unsigned keysym;
  } cases[] = {
      {'5', 87, 0xffb5},  {'5', 23, '5'},    {'+', 69, 0xffab}, {'.', 65, 0xffae},
      {'=', 81, 0xffbd},  {'a', 87, 'a'},    {'3', 71, '3'},    {' ', vk::Space, ' '},
      {0x416, 87, 0x6f6}, {'0', 82, 0xffb0}, {'9', 92, 0xffb9},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.keysym, keysymForCharacter(c.cp, c.key)) << c.cp << " on " << c.key;
}

// Navigation and function keys map to the 0xf700 range that Cocoa uses for them, and characters
// map to themselves. A Unicode keysym loses its 0x1000000 offset, so 0x1000430 becomes 0x430.
// Shift_L gives 0, as it cannot be an equivalent.
TEST(KeyMapping, MenuKeyEquivalents) {
  const struct {
    unsigned keysym, equivalent;
  } cases[] = {
      {ks::Up, 0xf700},   {0xffe0, 0xf726},   {ks::Break, 0xf732},  {'a', 0x61},
      {ks::Shift_L, 0},   {ks::F1, 0xf704},   {ks::Insert, 0xf727}, {ks::Next, 0xf72d},
      {0x1000430, 0x430}, {ks::Return, 0x0a},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.equivalent, keyEquivalentForKeysym(c.keysym)) << std::hex << c.keysym;
}

// The left and right keys of a pair share one flag, as 56 and 60 share 0x20000, so the flag alone
// cannot tell which side was pressed. Keys that are not modifiers give 0.
TEST(KeyMapping, ModifierFlags) {
  const struct {
    int key, flag;
  } cases[] = {{56, 0x20000}, {60, 0x20000},  {58, 0x80000},  {61, 0x80000}, {59, 0x40000},
               {62, 0x40000}, {55, 0x100000}, {54, 0x100000}, {36, 0},       {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.flag, modifierFlagForKeyCode(c.key)) << c.key;

  // Command, not Control, carries the toolkit's control bit, so Control alone converts to nothing.
  // The two extra bits in the next check are ignored.
  EXPECT_EQ(0u, toolkitModifiersFromCocoa(kCocoaControl));
  EXPECT_EQ(rfb::kShiftBit | rfb::kControlBit,
            toolkitModifiersFromCocoa(kCocoaShift | kCocoaCommand | 0x10000 | 0x800000));
  // Each of the eight combinations must survive the way to Cocoa and back. With bits at 5, for
  // example, shift and alt are set and control is not.
  for (unsigned bits = 0; bits < 8; ++bits) {
    unsigned toolkit = (bits & 1 ? rfb::kShiftBit : 0) | (bits & 2 ? rfb::kControlBit : 0) |
                       (bits & 4 ? rfb::kAltBit : 0);
    EXPECT_EQ(toolkit, toolkitModifiersFromCocoa(cocoaModifiersFromToolkit(toolkit))) << bits;
  }
  // The low bits of a toolkit value can hold a character, here 'x', which must not leak into the
  // Cocoa flags.
  EXPECT_EQ(kCocoaOption, cocoaModifiersFromToolkit(rfb::kAltBit | 'x'));
}

// Characters without a lower case form come back unchanged, such as '1', 0xdf and 0x20ac. Cyrillic
// and Greek letters are converted, not just Latin ones.
TEST(KeyMapping, LowerCaseBeyondAscii) {
  const struct {
    unsigned c;
    int lower;
  } cases[] = {{'A', 'a'},   {'a', 'a'},     {'1', '1'},     {0xc4, 0xe4},    {0xd6, 0xf6},
               {0xdf, 0xdf}, {0x416, 0x436}, {0x391, 0x3b1}, {0x20ac, 0x20ac}};
  for (const auto& c : cases) EXPECT_EQ(c.lower, toLowerChar(c.c)) << std::hex << c.c;
}

// Neither input is enough alone. Shift and the other modifiers have character 0 and are told by
// key code, while '5' is keypad key 87 with code 84 but no virtual key with code 14. Arrows and
// Escape are still recognised by their character when the key code is 0 or 200. Ordinary
// characters give vk::None.
TEST(KeyMapping, GnustepKeyEventsAsMacVirtualKeys) {
  const struct {
    const char* key;
    int x11KeyCode;
    unsigned character;
    int virtualKey;
  } cases[] = {
      {"Escape", 9, 0x1b, 53},
      {"Tab", 23, '\t', 48},
      {"Return", 36, '\r', 36},
      {"Up", 111, 0xf700, 126},
      {"Down", 116, 0xf701, 125},
      {"Left", 113, 0xf702, 123},
      {"Right", 114, 0xf703, 124},
      {"space", 65, ' ', 49},
      {"F1", 67, 0xf704, 122},
      {"F12", 96, 0xf70f, 111},
      {"BackSpace", 22, 0x7f, 51},
      {"Delete", 119, 0xf728, 117},
      {"KP_Enter", 104, 0x03, 76},
      {"KP_5", 84, '5', 87},
      {"KP_Add", 86, '+', 69},
      {"main 5", 14, '5', vk::None},
      {"a", 38, 'a', vk::None},
      {"Shift_L", 50, 0, 56},
      {"Alt_L", 64, 0, 55},
      {"Alt_R", 108, 0, 61},
      {"Control_R", 105, 0, 62},
      {"Up, other layout", 0, 0xf700, 126},
      {"Escape, unknown keycode", 200, 0x1b, 53},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.virtualKey, virtualKeyForGnustepEvent(c.x11KeyCode, c.character)) << c.key;
}
