// Wiring points of the assertion reporter for the layers above it (logging, OS
// services, IPC log). Each is null until installed; with none installed a failed
// assertion still reaches standard error and aborts. Install from a static
// initialiser: the pointers are constant-initialised, so order does not matter.
#ifndef PLAT_ASSERTHOOKS_H
#define PLAT_ASSERTHOOKS_H

#include <vector>

namespace plat {

// Writes one already formatted text on the "Assertion" log source at level 0.
typedef void (*AssertionLogFn)(const char* text);
// Appends the calling thread's backtrace lines, each owned (array form of new).
typedef void (*BacktraceFn)(std::vector<char*>& lines);
// Flushes the "ipc" log destination.
typedef void (*IpcLogFlushFn)();

// Each returns the hook it replaces.
AssertionLogFn setAssertionLog(AssertionLogFn fn);
BacktraceFn setAssertionBacktrace(BacktraceFn fn);
IpcLogFlushFn setAssertionIpcFlush(IpcLogFlushFn fn);

}  // namespace plat

#endif
