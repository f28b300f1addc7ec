// The debugging switch that turns every plat::BadUtf8 into a failed assertion.
#include "plat/BadUtf8.h"
#include "plat/BoolParameter.h"

namespace plat {

namespace {

BoolParameter badUtf8Assert("_BadUtf8Assert",
                            "Make bad UTF-8 cause an assertion failure for debugging", false, true);

bool readBadUtf8Assert() { return badUtf8Assert.getValue(); }

// Unhooked before the parameter goes at exit.
struct BadUtf8AssertHook {
  BadUtf8AssertHook() { setBadUtf8AssertReader(readBadUtf8Assert); }
  ~BadUtf8AssertHook() { setBadUtf8AssertReader(nullptr); }
} badUtf8AssertHook;

}  // namespace

}  // namespace plat
