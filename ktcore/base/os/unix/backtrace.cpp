#include "os/backtrace.h"

#include <execinfo.h>
#include <cstdlib>

#include "plat/String.h"
#include "plat/assertHooks.h"

namespace os {

namespace {
const int kMaxFrames = 62;

// The assertion reporter logs these lines; it sits below this module.
const bool kBacktraceWired = (plat::setAssertionBacktrace(getBacktrace), true);
}  // namespace

void getBacktrace(std::vector<char*>& lines) {
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  char** symbols = backtrace_symbols(frames, count);
  if (!symbols) return;
  for (int i = 1; i < count; i++) lines.push_back(plat::strDup(symbols[i]));
  free(symbols);
}

}  // namespace os
