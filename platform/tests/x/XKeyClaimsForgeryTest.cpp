// A record of a binding that another client wrote on a key of the layout that
// gives its keysym at both levels, as a typist's binding does: no typist takes
// the key back, and the key map stays the layout's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KeyboardCase.h"

// Last: their macros would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using kttest::ChildProcess;
using namespace keytest;

const int kTypedLevels = 2;

// A key of the layout, by what it gives.
struct LayoutKey {
  const char* name;
  KeySym sym;
};

std::string keyName(const ::testing::TestParamInfo<LayoutKey>& key) { return key.param.name; }

class ForgedRecord : public KeyboardCase, public ::testing::WithParamInterface<LayoutKey> {
protected:
  // The key that gives sym at both typed levels and nothing else; 0 when none.
  int keyGivingOnly(KeySym sym) {
    int minCode, maxCode;
    XDisplayKeycodes(watch_, &minCode, &maxCode);
    const size_t perCode = size_t(keysymsPerKey(watch_, keyMapAtStart_));
    for (int c = minCode; c <= maxCode; c++) {
      const KeySym* syms = &keyMapAtStart_[size_t(c - minCode) * perCode];
      bool only = perCode >= size_t(kTypedLevels) && syms[0] == sym && syms[1] == sym;
      for (size_t level = kTypedLevels; level < perCode; level++)
        if (syms[level] != NoSymbol && syms[level] != sym) only = false;
      if (only) return c;
    }
    return 0;
  }
};

}  // namespace

// The record names the key's own keysym and no receiver, as a typist killed
// before its first press on the key leaves it; then a typist types.
TEST_P(ForgedRecord, LeavesTheLayoutsKeyBound) {
  const int code = keyGivingOnly(GetParam().sym);
  ASSERT_NE(0, code) << "no key of the layout gives only " << GetParam().name;
  std::unique_ptr<ChildProcess> receiver = keyClient({"receive", "ping"});
  ASSERT_TRUE(receiver->pid() > 0);
  ASSERT_NE(0u, ready(*receiver));
  writeRootProperty(watch_, kKeyRecordPrefix + std::to_string(code), {long(GetParam().sym), 0});
  finish(*typeTo(*receiver, 1));
  EXPECT_EQ(keyMapAtStart_, keyMap()) << "keycode " << code << " or another changed";
}

INSTANTIATE_TEST_SUITE_P(XKeyClaims, ForgedRecord,
                         ::testing::Values(LayoutKey{"BackSpace", XK_BackSpace},
                                           LayoutKey{"KP_Decimal", XK_KP_Decimal}),
                         keyName);
