// Reporting of failed checks. Standard error is written before anything that
// could fail; the log, backtrace and IPC flush are reached through hooks that
// the layers above install (plat/assertHooks.h).
#include <cstdio>
#include <cstdlib>

#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/assertHooks.h"

namespace plat {

namespace {

AssertionLogFn logHook = nullptr;
BacktraceFn backtraceHook = nullptr;
IpcLogFlushFn ipcFlushHook = nullptr;

// Set by the first failing assertion and never cleared.
volatile bool reportingFailure = false;

void logAssertionText(const char* text) {
  if (logHook) logHook(text);
}

struct OwnedLines {
  std::vector<char*> lines;
  ~OwnedLines() {
    for (char* l : lines) delete[] l;
  }
};

void logBacktrace() {
  if (!backtraceHook) return;
  OwnedLines bt;
  backtraceHook(bt.lines);
  for (const char* l : bt.lines) {
    DString line("stacktrace: %s", l ? l : "");
    logAssertionText(line.c_str());
  }
}

template <class Fn>
Fn exchange(Fn& hook, Fn fn) {
  Fn old = hook;
  hook = fn;
  return old;
}

}  // namespace

AssertionLogFn setAssertionLog(AssertionLogFn fn) { return exchange(logHook, fn); }
BacktraceFn setAssertionBacktrace(BacktraceFn fn) { return exchange(backtraceHook, fn); }
IpcLogFlushFn setAssertionIpcFlush(IpcLogFlushFn fn) { return exchange(ipcFlushHook, fn); }

void failAssertion(const AssertionFail& e) noexcept {
  if (reportingFailure) abort();
  reportingFailure = true;
  fprintf(stderr, "%s\n", e.msg);
  fflush(stderr);
  try {
    logAssertionText(e.msg);
    logBacktrace();
    if (ipcFlushHook) ipcFlushHook();
  } catch (...) {
  }
  abort();
}

void warnAssertion(const AssertionFail& e) noexcept {
  try {
    DString line("Warning: %s", e.msg);
    if (logHook)
      logHook(line.c_str());
    else
      fprintf(stderr, "%s\n", line.c_str());
  } catch (...) {
  }
}

}  // namespace plat
