// Characters typed through the X server: what a bare X client with the keyboard
// focus receives, the way any program on the display reads key presses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "ktutil/keyMapping.h"

// Last: the X headers' macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {
const int kTypingWaitMs = 3000;
const int kPollMs = 10;
const unsigned long kUnicodeKeysymBase = 0x01000000;

// A bare X client's window with the keyboard focus: what key presses reach it,
// as keysyms, the way any program on the display reads them.
class KeyReceiver {
public:
  KeyReceiver() : display_(XOpenDisplay(nullptr)), window_(0) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 10, 10, 100, 40, 0, 0, 0);
    XSelectInput(display_, window_, KeyPressMask | ExposureMask);
    XMapRaised(display_, window_);
    XSync(display_, False);
    XEvent e;
    while (!XCheckTypedWindowEvent(display_, window_, Expose, &e)) usleep(kPollMs * 1000);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  ~KeyReceiver() {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }

  // The keysyms of the next count presses, or fewer when they stop coming.
  std::vector<unsigned long> presses(size_t count) {
    std::vector<unsigned long> syms;
    for (int waited = 0; syms.size() < count && waited < kTypingWaitMs;) {
      XEvent e;
      if (XCheckTypedWindowEvent(display_, window_, KeyPress, &e)) {
        char text[16];
        KeySym sym = NoSymbol;
        XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
        if (sym != XK_Shift_L) syms.push_back(sym);
        continue;
      }
      usleep(kPollMs * 1000);
      waited += kPollMs;
    }
    return syms;
  }

private:
  Display* display_;
  Window window_;
};
}  // namespace

// Posted characters travel through the X server as key presses, also those
// that no key of the layout produces, and arrive where the keyboard focus is.
TEST(PostUnicodeChar, CharactersArriveAsKeyPresses) {
  KeyReceiver receiver;
  ASSERT_TRUE(receiver.ok());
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
  EXPECT_EQ(expected, receiver.presses(expected.size()));
}
