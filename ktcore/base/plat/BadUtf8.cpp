/*
 * Builds the invalid UTF-8 exception and, when the installed reader reports the switch on, fails
 * an assertion from the constructor. Without a reader the switch counts as off.
 */
#include "plat/BadUtf8.h"

namespace plat {

namespace {
BadUtf8AssertFn assertSwitchReader = nullptr;
}

BadUtf8AssertFn setBadUtf8AssertReader(BadUtf8AssertFn fn) {
  BadUtf8AssertFn old = assertSwitchReader;
  assertSwitchReader = fn;
  return old;
}

BadUtf8::BadUtf8(const char* m) : Exception(m) {
  strAppend(type, kTextSize, "BadUtf8");
  checkAssertSwitch();
}

BadUtf8::BadUtf8(int, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  strVAppendf(msg, kTextSize, fmt, args);
  va_end(args);
  strAppend(type, kTextSize, "BadUtf8");
  // Comes last, because the assertion's detail is taken from msg.
  checkAssertSwitch();
}

BadUtf8::~BadUtf8() {}

void BadUtf8::checkAssertSwitch() {
  bool badUtf8Assert = assertSwitchReader && assertSwitchReader();
  if (!badUtf8Assert) return;
  AssertionFail e("!badUtf8Assert", __FILE__, __LINE__);
  e.addDetail("%s", msg);
  failAssertion(e);
}

}  // namespace plat
