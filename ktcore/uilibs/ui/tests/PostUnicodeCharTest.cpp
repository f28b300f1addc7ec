// Characters typed through the X server: what a bare X client with the keyboard
// focus receives, the way any program on the display reads key presses.
#include <gtest/gtest.h>

#include <vector>

#include "ktutil/keyMapping.h"
#include "platform/XKeyboard.h"
#include "testing/xwindow/BareWindow.h"

// Last: the X headers' macros clash with names in the headers above.
#include <X11/keysym.h>

namespace {
const int kWaitMs = 30000;
const unsigned long kUnicodeKeysymBase = 0x01000000;
// Far more distinct characters than the server has spare keys.
const int kManyCharacters = 200;
const unsigned short kFirstIdeograph = 0x4e00;

// A bare X client's window with the keyboard focus: what key presses reach it, as
// keysyms, the way any program on the display reads them. It reads its events only
// while the keyboard waits for its answer, on the test's thread, so it lags behind
// the keys as a busy program does.
class PostUnicodeChar : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(receiver_.ok());
    ASSERT_TRUE(receiver_.map(kWaitMs));
    receiver_.takeFocus();
    platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr);
    ASSERT_NE(nullptr, keyboard);
    current_ = &receiver_;
    previous_ = keyboard->setWhileWaiting([] { current_->handleEvents(); });
  }
  void TearDown() override {
    if (platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr))
      keyboard->setWhileWaiting(previous_);
    current_ = nullptr;
  }

  static xwindow::BareWindow* current_;
  xwindow::BareWindow receiver_{nullptr, 10, 10, 100, 40, false};
  platform::keymodel::WhileWaiting previous_ = nullptr;
};

xwindow::BareWindow* PostUnicodeChar::current_ = nullptr;

}  // namespace

// Posted characters travel through the X server as key presses, also those
// that no key of the layout produces, and arrive where the keyboard focus is.
TEST_F(PostUnicodeChar, CharactersArriveAsKeyPresses) {
  const struct {
    unsigned short character;
    unsigned long keysym;
  } cases[] = {{'a', 'a'},
               {'Z', 'Z'},
               {',', ','},
               {0xe9, 0xe9},
               {'\r', XK_Return},
               {0x5f20, kUnicodeKeysymBase | 0x5f20},
               {0x20ac, XK_EuroSign},
               {0x3a9, XK_Greek_OMEGA},
               {0x5f20, kUnicodeKeysymBase | 0x5f20}};
  std::vector<unsigned long> expected;
  for (const auto& c : cases) {
    EXPECT_TRUE(ktutil::postUnicodeChar(c.character)) << std::hex << c.character;
    expected.push_back(c.keysym);
  }
  EXPECT_EQ(expected, receiver_.presses(expected.size(), kWaitMs));
}

// The server has a few spare keys: bindings are moved to new characters, never
// under a key press the receiving program has yet to handle, so every character
// arrives, in order, as itself.
TEST_F(PostUnicodeChar, ManyDistinctCharactersArriveInOrder) {
  std::vector<unsigned long> expected;
  for (int i = 0; i < kManyCharacters; i++) {
    unsigned short character = (unsigned short)(kFirstIdeograph + i);
    ASSERT_TRUE(ktutil::postUnicodeChar(character)) << std::hex << character;
    expected.push_back(kUnicodeKeysymBase | character);
  }
  // Once more from the start: the earliest bindings have moved on by now.
  for (int i = 0; i < kManyCharacters / 10; i++) {
    unsigned short character = (unsigned short)(kFirstIdeograph + i);
    ASSERT_TRUE(ktutil::postUnicodeChar(character)) << std::hex << character;
    expected.push_back(kUnicodeKeysymBase | character);
  }
  EXPECT_EQ(expected, receiver_.presses(expected.size(), kWaitMs));
}

// A character above U+FFFF arrives as itself, from its two UTF-16 halves in turn or
// from its code point; a half that pairs with nothing is refused and gives nothing.
TEST_F(PostUnicodeChar, SurrogatePairsArriveAsTheirCharacter) {
  const unsigned long kGrinningFace = kUnicodeKeysymBase | 0x1f600;
  const struct {
    unsigned unit;
    bool accepted;
  } units[] = {{0xd83d, true},  {0xde00, true},  // a pair
               {0x1f600, true},                  // its code point
               {0xde00, false},                  // a low half alone
               {0xd83d, true},  {'a', false},    // a high half, then no low one
               {'z', true}};
  for (const auto& u : units)
    EXPECT_EQ(u.accepted, ktutil::postUnicodeChar(u.unit)) << std::hex << u.unit;
  // The last shows that nothing else came between.
  const std::vector<unsigned long> expected{kGrinningFace, kGrinningFace, 'a', 'z'};
  EXPECT_EQ(expected, receiver_.presses(expected.size(), kWaitMs));
}
