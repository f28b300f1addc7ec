// Characters typed through the X server: what a bare X client with the keyboard
// focus receives, the way any program on the display reads key presses.
#include <gtest/gtest.h>

#include <poll.h>
#include <time.h>

#include <vector>

#include "ktutil/keyMapping.h"
#include "platform/XKeyboard.h"

// Last: the X headers' macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {
const long long kWaitMs = 30000;
const int kPollMs = 10;
const unsigned long kUnicodeKeysymBase = 0x01000000;
// Far more distinct characters than the server has spare keys.
const int kManyCharacters = 200;
const unsigned short kFirstIdeograph = 0x4e00;

long long nowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// A bare X client's window with the keyboard focus: what key presses reach it, as
// keysyms, the way any program on the display reads them. It reads its events only
// when asked, on the test's thread, so it lags behind the keys as a busy program
// does; it answers pings once it has handled what came before them, as programs do.
class KeyReceiver {
public:
  KeyReceiver() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 100, 40, 0, 0, 0);
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display_, "_NET_WM_PING", False);
    XSetWMProtocols(display_, window_, &ping_, 1);
    XSelectInput(display_, window_, KeyPressMask | ExposureMask);
    XMapRaised(display_, window_);
    XSync(display_, False);
    mapped_ = waitFor([this] { return exposed_; });
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
    current_ = this;
  }
  ~KeyReceiver() {
    if (!display_) return;
    current_ = nullptr;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  bool ok() const { return display_ && mapped_; }

  // Handles the events that have come, in order.
  static void handleEvents() {
    if (current_) current_->handle();
  }

  // The keysyms of the next count presses, or fewer when they stop coming.
  std::vector<unsigned long> presses(size_t count) {
    waitFor([&] { return syms_.size() >= count; });
    std::vector<unsigned long> taken;
    taken.swap(syms_);
    return taken;
  }

private:
  void handle() {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == Expose) exposed_ = true;
      if (e.type == MappingNotify) XRefreshKeyboardMapping(&e.xmapping);
      if (e.type == KeyPress) {
        char text[16];
        KeySym sym = NoSymbol;
        XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
        if (sym != XK_Shift_L) syms_.push_back(sym);
      }
      if (e.type == ClientMessage && e.xclient.message_type == protocols_ &&
          Atom(e.xclient.data.l[0]) == ping_) {
        Window root = DefaultRootWindow(display_);
        e.xclient.window = root;
        XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(display_);
      }
    }
  }

  template <typename Done>
  bool waitFor(Done done) {
    long long end = nowMs() + kWaitMs;
    for (;;) {
      handle();
      if (done()) return true;
      long long left = end - nowMs();
      if (left <= 0) return false;
      pollfd p = {ConnectionNumber(display_), POLLIN, 0};
      poll(&p, 1, int(left < kPollMs ? left : kPollMs));
    }
  }

  static KeyReceiver* current_;
  Display* display_;
  Window window_ = 0;
  Atom protocols_ = 0, ping_ = 0;
  bool exposed_ = false;
  bool mapped_ = false;
  std::vector<unsigned long> syms_;
};

KeyReceiver* KeyReceiver::current_ = nullptr;

class PostUnicodeChar : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(receiver_.ok());
    platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr);
    ASSERT_NE(nullptr, keyboard);
    previous_ = keyboard->setWhileWaiting(&KeyReceiver::handleEvents);
  }
  void TearDown() override {
    if (platform::XKeyboard* keyboard = platform::XKeyboard::open(nullptr))
      keyboard->setWhileWaiting(previous_);
  }
  KeyReceiver receiver_;
  platform::XKeyboard::WhileWaiting previous_ = nullptr;
};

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
  EXPECT_EQ(expected, receiver_.presses(expected.size()));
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
  EXPECT_EQ(expected, receiver_.presses(expected.size()));
}
