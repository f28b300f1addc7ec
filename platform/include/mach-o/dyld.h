// Executable path query with the Darwin name, over /proc/self/exe.
#ifndef PLATFORM_MACH_O_DYLD_H
#define PLATFORM_MACH_O_DYLD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 0 and the NUL-terminated path in buf when it fits *bufsize bytes; otherwise
// -1 with *bufsize set to the size needed. -1 with *bufsize unchanged when the
// path cannot be read at all.
int _NSGetExecutablePath(char* buf, uint32_t* bufsize);

#ifdef __cplusplus
}
#endif

#endif
