// The "Assertion" log source, through which the assertion reporter logs.
#include "plat/LogSrc.h"
#include "plat/assertHooks.h"

namespace plat {

namespace {

LogSrc assertionLog("Assertion");

void writeAssertion(const char* text) { assertionLog.error("%s", text); }

// Unhooked before the source goes at exit.
struct AssertionLogHook {
  AssertionLogHook() { setAssertionLog(writeAssertion); }
  ~AssertionLogHook() { setAssertionLog(nullptr); }
} assertionLogHook;

}  // namespace

}  // namespace plat
