// Synthetic AppKit key events through the key mapping: the keys that dialogs handle.
#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include "ktutil/keyEvent.h"
#include "ktutil/keyMapping.h"
#include "rfb/keysym.h"

namespace ks = rfb::ks;

namespace {

NSEvent* keyEvent(NSEventType type, unsigned short keyCode, unichar character, unsigned flags) {
  NSString* chars = character ? [NSString stringWithCharacters:&character length:1] : @"";
  return [NSEvent keyEventWithType:type
                          location:NSMakePoint(0, 0)
                     modifierFlags:flags
                         timestamp:0
                      windowNumber:0
                           context:nil
                        characters:chars
       charactersIgnoringModifiers:chars
                         isARepeat:NO
                           keyCode:keyCode];
}

}  // namespace

TEST(KeyEvent, DialogKeysArriveAsTheirKeysyms) {
  // X keycodes of the standard layout, as GNUstep reports them, and the characters.
  const struct {
    const char* key;
    unsigned short keyCode;
    unichar character;
    unsigned flags;
    unsigned combination;
  } cases[] = {
      {"Return", 36, '\r', 0, ks::Return},
      {"Escape", 9, 0x1b, 0, ks::Escape},
      {"Tab", 23, '\t', 0, ks::Tab},
      {"Shift-Tab", 23, 0x19, NSShiftKeyMask, ks::Tab | rfb::kShiftBit},
      {"Up", 111, NSUpArrowFunctionKey, NSFunctionKeyMask, ks::Up},
      {"Down", 116, NSDownArrowFunctionKey, NSFunctionKeyMask, ks::Down},
      {"Left", 113, NSLeftArrowFunctionKey, NSFunctionKeyMask, ks::Left},
      {"Right", 114, NSRightArrowFunctionKey, NSFunctionKeyMask, ks::Right},
      {"F5", 71, NSF5FunctionKey, NSFunctionKeyMask, 0xffc2},
      {"Command-Q", 24, 'q', NSCommandKeyMask, rfb::kControlBit},
      {"Option-Return", 36, '\r', NSAlternateKeyMask, ks::Return | rfb::kAltBit},
      {"Control-Escape", 9, 0x1b, NSControlKeyMask, ks::Escape},
  };
  for (const auto& c : cases) {
    NSEvent* down = keyEvent(NSKeyDown, c.keyCode, c.character, c.flags);
    EXPECT_EQ(c.combination, ktutil::keyCombination(down)) << c.key;
    NSEvent* up = keyEvent(NSKeyUp, c.keyCode, c.character, c.flags);
    EXPECT_EQ(c.combination, ktutil::keyCombination(up)) << c.key;
  }
}

TEST(KeyEvent, VirtualKeysOfKeysWithoutTableEntries) {
  EXPECT_EQ(ktutil::vk::Space, ktutil::virtualKeyCode(keyEvent(NSKeyDown, 65, ' ', 0)));
  EXPECT_EQ(' ', (int)ktutil::keysymForCharacter(' ', ktutil::vk::Space));
  // The keypad's 5 is told from the main row's by its keycode.
  int keypad = ktutil::virtualKeyCode(keyEvent(NSKeyDown, 84, '5', 0));
  EXPECT_EQ(0xffb5u, ktutil::keysymForCharacter('5', keypad));
  int mainRow = ktutil::virtualKeyCode(keyEvent(NSKeyDown, 14, '5', 0));
  EXPECT_EQ(unsigned('5'), ktutil::keysymForCharacter('5', mainRow));
  EXPECT_EQ(0u, ktutil::keyCombination(keyEvent(NSKeyDown, 38, 'a', 0)));
}

TEST(KeyEvent, ModifierChangesNameTheModifierKey) {
  // GNUstep reports Command for Alt_L: the left Command key, sent as LeftCmdKey's Alt_L.
  const struct {
    const char* key;
    unsigned short keyCode;
    unsigned flags;
    unsigned combination;
  } cases[] = {
      {"Alt_L", 64, NSCommandKeyMask, ks::Alt_L | rfb::kControlBit},
      {"Shift_L", 50, NSShiftKeyMask, ks::Shift_L | rfb::kShiftBit},
      {"Control_R", 105, NSControlKeyMask, ks::Control_R},
      {"Alt_R", 108, NSAlternateKeyMask, ks::Mode_switch | rfb::kAltBit},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.combination,
              ktutil::keyCombination(keyEvent(NSFlagsChanged, c.keyCode, 0, c.flags)))
        << c.key;

  NSEvent* other = [NSEvent otherEventWithType:NSApplicationDefined
                                      location:NSMakePoint(0, 0)
                                 modifierFlags:0
                                     timestamp:0
                                  windowNumber:0
                                       context:nil
                                       subtype:0
                                         data1:0
                                         data2:0];
  EXPECT_EQ(ktutil::vk::None, ktutil::virtualKeyCode(other));
  EXPECT_EQ(0u, ktutil::keyCombination(other));
  EXPECT_EQ(ktutil::vk::None, ktutil::virtualKeyCode(nil));
}
