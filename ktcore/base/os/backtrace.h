// The calling thread's stack as symbolised lines.
#ifndef OS_BACKTRACE_H
#define OS_BACKTRACE_H

#include <vector>

namespace os {

// Appends the calling thread's symbolised frames, the capturing frame left
// out. The caller owns the lines (array form of delete).
void getBacktrace(std::vector<char*>& lines);

}  // namespace os

#endif
