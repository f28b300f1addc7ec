// The keyboard while the key map changes under a typist: a second layout group in
// force, a layout loaded anew mid-text, a key it holds remapped by another client,
// no spare key at all. Whole processes on an X server of the case's own, whose
// own connection stays open throughout, so that the server never resets its key
// map under the case (as it does when its last client goes).
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/XKeyboard.h"
#include "testing/platform/ChildProcess.h"
#include "xclient/Clock.h"
#include "xclient/XWait.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include "KeyboardCase.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using kttest::ChildProcess;
using namespace keytest;

// More characters than a typist holds spare keys, so that its bindings move.
const int kText = platform::keymodel::kMostKeys + 2;
const unsigned long kFirstLatin = 'a';
const char kSetLayout[] = "/usr/bin/setxkbmap";
// The second group of a layout of two, counted from 0 as XKB does.
const unsigned kSecondGroup = 1;
// Refused characters that would take minutes if each waited for a spare key in
// full, and the bound within which all are refused.
const int kRefused = 20;
const int kRefusedWithinMs = 15000;
static_assert(kRefusedWithinMs < 2 * platform::keymodel::kGiveBackMs,
              "the bound would let a second full wait pass");

std::vector<std::string> latin(int count) {
  std::vector<std::string> syms;
  for (int i = 0; i < count; i++) {
    char hex[16];
    snprintf(hex, sizeof hex, "%lx", kFirstLatin + i);
    syms.push_back(hex);
  }
  return syms;
}

std::string batch(int count, unsigned long first) {
  return std::to_string(count) + " " + std::to_string(first) + "\n";
}

class KeyMapChanges : public KeyboardCase {
protected:
  // The receiver of the case's keys, which answers pings and reads the key map as
  // it stands when it starts.
  void receive() {
    receiver_ = keyClient({"receive", "ping"});
    ASSERT_TRUE(receiver_->pid() > 0);
    ASSERT_NE(0u, ready(*receiver_));
  }
  // Loads a layout as a user does, which makes the whole key map anew.
  bool setLayout(const std::string& layout) {
    kttest::ChildSpec spec;
    spec.program = kSetLayout;
    spec.args = {"-display", display(), "-layout", layout};
    spec.env = kttest::currentEnvironment({});
    ChildProcess setter(spec);
    return setter.waitForExit(kWaitMs) && setter.status() == 0;
  }

  // A typist's key remapped to syms by another client while it types: the key of
  // the remapped-th of the typed characters it typed; then it types count more
  // from the from-th, and exits.
  void remapHeldKey(std::vector<KeySym> syms, int typed = 3, int remapped = 1, int from = 0,
                    int count = 3) {
    ASSERT_NO_FATAL_FAILURE(receive());
    std::vector<KeySym> expected = keyMap();
    std::unique_ptr<ChildProcess> typist = typeTo(*receiver_, typed);
    const int held = keyGiving(watch_, keyMap(), kUnicodeKeysymBase | (kFirstIdeograph + remapped));
    ASSERT_NE(0, held);
    XChangeKeyboardMapping(watch_, held, int(syms.size()), syms.data(), 1);
    XSync(watch_, False);
    // The key map as the typist found it, but for the remapped key.
    const std::vector<KeySym> remappedMap = keyMap();
    int minCode, maxCode;
    XDisplayKeycodes(watch_, &minCode, &maxCode);
    const int perCode = keysymsPerKey(watch_, remappedMap);
    const auto at = (held - minCode) * perCode;
    std::copy(remappedMap.begin() + at, remappedMap.begin() + at + perCode, expected.begin() + at);
    typist->writeInput(batch(count, kFirstIdeograph + from));
    EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs)) << typist->err();
    EXPECT_EQ(ideographs(count, from), lines(*receiver_, count));
    finish(*typist);
    EXPECT_EQ(expected, keyMap());
  }

  // Until the key map gives sym; false after kWaitMs. Each change to the map is
  // noted to every client: a look is made again when one came in with the reply
  // to the last.
  bool awaitKeyFor(KeySym sym) {
    return xclient::waitOnDisplay(watch_, xclient::nowMs() + kWaitMs, [&] {
      do {
        for (XEvent e; XPending(watch_);) XNextEvent(watch_, &e);
        if (keyGiving(watch_, keyMap(), sym)) return true;
      } while (XQLength(watch_) > 0);
      return false;
    });
  }

  std::unique_ptr<ChildProcess> receiver_;
};

// How the second group of the layout comes in force.
struct GroupInForce {
  const char* what;
  Bool (*set)(Display*, unsigned, unsigned);
};

std::ostream& operator<<(std::ostream& out, const GroupInForce& g) { return out << g.what; }

class SecondGroup : public KeyMapChanges, public ::testing::WithParamInterface<GroupInForce> {};

// The locks the user has on, and the group in force (counted from 0).
struct Locks {
  const char* what;
  bool capsLock;
  bool numLock;
  unsigned group;
};

std::ostream& operator<<(std::ostream& out, const Locks& l) { return out << l.what; }

class LocksOn : public KeyMapChanges, public ::testing::WithParamInterface<Locks> {};

std::string hex(KeySym sym) {
  char text[16];
  snprintf(text, sizeof text, "%lx", sym);
  return text;
}

}  // namespace

// A user with two layouts has the second in force (locked, or latched for the
// next key): Latin characters, which its keys do not give, arrive as themselves,
// not as what the same keys give in that group.
TEST_P(SecondGroup, LatinCharactersArriveAsThemselves) {
  ASSERT_TRUE(setLayout("us,ru"));
  ASSERT_TRUE(GetParam().set(watch_, XkbUseCoreKbd, kSecondGroup));
  XSync(watch_, False);
  ASSERT_NO_FATAL_FAILURE(receive());
  const std::vector<KeySym> before = keyMap();
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kText, false, 0, kFirstLatin));
  ASSERT_TRUE(typist->pid() > 0);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs)) << typist->err();
  EXPECT_EQ(latin(kText), lines(*receiver_, kText));
  finish(*typist);
  EXPECT_EQ(before, keyMap());
}

INSTANTIATE_TEST_SUITE_P(XKeyboard, SecondGroup,
                         ::testing::Values(GroupInForce{"Locked", XkbLockGroup},
                                           GroupInForce{"Latched", XkbLatchGroup}),
                         [](const ::testing::TestParamInfo<GroupInForce>& info) {
                           return std::string(info.param.what);
                         });

// Whatever locks are on, each character arrives as itself: letters of both cases
// (of the layout's group in force, of the other group, and of none, bound to
// spare keys), digits and punctuation, and the keypad's keys, whose digits only
// NumLock gives.
TEST_P(LocksOn, EveryCharacterArrivesAsItself) {
  const Locks& l = GetParam();
  ASSERT_TRUE(setLayout("us,ru"));
  const unsigned numLock = XkbKeysymToModifiers(watch_, XK_Num_Lock);
  ASSERT_NE(0u, numLock);
  ASSERT_TRUE(XkbLockModifiers(watch_, XkbUseCoreKbd, LockMask | numLock,
                               (l.capsLock ? LockMask : 0) | (l.numLock ? numLock : 0)));
  ASSERT_TRUE(XkbLockGroup(watch_, XkbUseCoreKbd, l.group));
  XSync(watch_, False);
  ASSERT_NO_FATAL_FAILURE(receive());
  const std::vector<KeySym> before = keyMap();
  const KeySym typed[] = {XK_a,      XK_A,      XK_b,      XK_B,           XK_1,
                          XK_exclam, XK_eacute, XK_Eacute, XK_Cyrillic_ef, XK_Cyrillic_EF,
                          XK_KP_Add, XK_KP_End, XK_KP_1};
  std::vector<std::string> args = {"keysyms"}, arrived, refused;
  for (KeySym sym : typed) {
    args.push_back(hex(sym));
    // Without NumLock no key gives it, and it is no character to bind.
    if (sym == XK_KP_1 && !l.numLock)
      refused.push_back("refused " + std::to_string(args.size() - 2) +
                        ": no key of the layout gives it, and it is no character to bind");
    else
      arrived.push_back(hex(sym));
  }
  std::unique_ptr<ChildProcess> typist = keyClient(args);
  ASSERT_TRUE(typist->pid() > 0);
  refused.push_back("typed");
  EXPECT_EQ(refused, lines(*typist, int(refused.size()))) << typist->err();
  std::vector<std::string> got;
  for (const std::string& line : lines(*receiver_, int(arrived.size())))
    got.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(arrived, got);
  finish(*typist, refused.size() > 1 ? 1 : 0);
  EXPECT_EQ(before, keyMap());
}

INSTANTIATE_TEST_SUITE_P(
    XKeyboard, LocksOn,
    ::testing::Values(Locks{"None", false, false, 0}, Locks{"CapsLock", true, false, 0},
                      Locks{"NumLock", false, true, 0}, Locks{"CapsLockAndNumLock", true, true, 0},
                      Locks{"CapsLockInTheSecondGroup", true, false, 1},
                      Locks{"BothInTheSecondGroup", true, true, 1}),
    [](const ::testing::TestParamInfo<Locks>& info) { return std::string(info.param.what); });

// A layout loaded anew takes the typist's bindings with it: the characters it
// typed before arrive as themselves again, bound anew, never as the bare keys.
TEST_F(KeyMapChanges, LayoutLoadedMidTextLosesNoCharacter) {
  const int before = 3;
  ASSERT_NO_FATAL_FAILURE(receive());
  std::unique_ptr<ChildProcess> typist = typeTo(*receiver_, before);
  ASSERT_TRUE(setLayout("us"));
  const std::vector<KeySym> reloaded = keyMap();
  typist->writeInput(batch(kText, kFirstIdeograph));
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs)) << typist->err();
  EXPECT_EQ(ideographs(kText), lines(*receiver_, kText));
  finish(*typist);
  EXPECT_EQ(reloaded, keyMap());
}

// The layout is loaded anew while the receiver has yet to read the last press
// (it is stopped): the typist, typing another character, finds its bindings gone
// and makes them all again at once, before the receiver looks that press up,
// which then gives its character too.
TEST_F(KeyMapChanges, LayoutLoadedBeforeAPressIsReadLosesNoCharacter) {
  const int before = 3;
  ASSERT_NO_FATAL_FAILURE(receive());
  std::unique_ptr<ChildProcess> typist = typeTo(*receiver_, before);
  receiver_->signal(SIGSTOP);
  typist->writeInput(batch(1, kFirstIdeograph + before));
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs)) << typist->err();
  ASSERT_TRUE(setLayout("us"));
  const std::vector<KeySym> reloaded = keyMap();
  typist->writeInput(batch(1, kFirstIdeograph));
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs)) << typist->err();
  receiver_->signal(SIGCONT);
  std::vector<std::string> got;
  // Its first key after the load finds the map changed since it started.
  for (const std::string& l : lines(*receiver_, 2)) got.push_back(l.substr(0, l.find(' ')));
  EXPECT_EQ((std::vector<std::string>{ideographs(1, before)[0], ideographs(1)[0]}), got);
  finish(*typist);
  EXPECT_EQ(reloaded, keyMap());
}

// The layout is loaded anew while the typist waits (for the receiver, which is
// stopped, to read the map for its first key before it binds another): the
// typist sees the change as it waits and makes its binding again at once, so
// that the press the receiver has yet to look up gives its character.
TEST_F(KeyMapChanges, LayoutLoadedWhileTheTypistWaitsLosesNoPendingPress) {
  ASSERT_NO_FATAL_FAILURE(receive());
  receiver_->signal(SIGSTOP);
  const Window root = DefaultRootWindow(watch_);
  const Atom backlog = XInternAtom(watch_, kBacklogName, False);
  XSelectInput(watch_, root, PropertyChangeMask);
  XSync(watch_, False);
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(2, false));
  ASSERT_TRUE(typist->pid() > 0);
  // The first press goes in the receiver's backlog, in the grab that makes it.
  XEvent e;
  do {
    ASSERT_TRUE(
        xclient::waitForWindowEvent(watch_, root, PropertyNotify, xclient::nowMs() + kWaitMs, &e))
        << "the typist made no press";
  } while (e.xproperty.atom != backlog);
  ASSERT_TRUE(setLayout("us"));
  const KeySym first = kUnicodeKeysymBase | kFirstIdeograph;
  EXPECT_TRUE(awaitKeyFor(first)) << "the binding was not made again";
  receiver_->signal(SIGCONT);
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs)) << typist->err();
  std::vector<std::string> got;
  for (const std::string& l : lines(*receiver_, 2)) got.push_back(l.substr(0, l.find(' ')));
  EXPECT_EQ(ideographs(2), got);
  finish(*typist);
  for (int i = 0; i < 2; i++)
    EXPECT_EQ(0, keyGiving(watch_, keyMap(), first + unsigned(i))) << "a key left bound";
}

// Another client remaps a key the typist bound: the key is no longer the
// typist's, which binds its character anew and leaves the other client's mapping
// as it set it, also at its exit.
TEST_F(KeyMapChanges, HeldKeyRemappedIsLeftToTheOtherClient) { remapHeldKey({XK_x}); }

// Likewise when the other client gives the key a binding's shape (one character
// at both levels), as a typist's binding of that character would be.
TEST_F(KeyMapChanges, HeldKeyRemappedToABindingsShapeIsLeftToTheOtherClient) {
  remapHeldKey({XK_eacute, XK_eacute});
}

// Likewise when the typist holds its share and moves a binding: the least recently
// used is the remapped key, which it binds no more (nor gives back at its exit).
TEST_F(KeyMapChanges, KeyRemappedBeforeItsBindingMovesIsLeftToTheOtherClient) {
  const int share = platform::keymodel::kMostKeys;
  remapHeldKey({XK_x}, share, 0, share, 2);
}

// Another client has bound every spare key: once the wait for one has failed,
// the rest of the text is refused at once; a key come free is found by the next
// text.
TEST_F(KeyMapChanges, NoSpareKeyRefusesTheRestOfTheTextAtOnce) {
  const std::vector<int> spares = spareKeys(watch_, keyMap());
  ASSERT_FALSE(spares.empty());
  KeySym taken = XK_F35, none = NoSymbol;
  for (int code : spares) XChangeKeyboardMapping(watch_, code, 1, &taken, 1);
  XSync(watch_, False);
  ASSERT_NO_FATAL_FAILURE(receive());
  std::unique_ptr<ChildProcess> typist = keyClient(typeArgs(kRefused, false));
  ASSERT_TRUE(typist->pid() > 0);
  std::vector<std::string> said = lines(*typist, kRefused + 1, kRefusedWithinMs);
  ASSERT_EQ(size_t(kRefused + 1), said.size()) << "not all refused within the bound";
  for (int i = 0; i < kRefused; i++)
    EXPECT_EQ("refused " + std::to_string(i) + ": no spare key to bind it to", said[size_t(i)]);
  EXPECT_EQ("typed", said.back());

  XChangeKeyboardMapping(watch_, spares.back(), 1, &none, 1);
  XSync(watch_, False);
  typist->writeInput(batch(1, kFirstIdeograph + kRefused));
  EXPECT_EQ("typed", typist->nextOutputLine(kWaitMs)) << typist->err();
  EXPECT_EQ(ideographs(1, kRefused), lines(*receiver_, 1));
  finish(*typist, 1);
}
