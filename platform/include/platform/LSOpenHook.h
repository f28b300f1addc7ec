// Test seam of the Launch Services stand-in: replaces the program start of
// LSOpenCFURLRef, so that tests observe the URL without launching anything.
#ifndef PLATFORM_PLATFORM_LSOPENHOOK_H
#define PLATFORM_PLATFORM_LSOPENHOOK_H

#include <MacTypes.h>

#ifdef __cplusplus
extern "C" {
#endif

// Receives the URL's text (already checked to have a scheme); returns what
// LSOpenCFURLRef returns.
typedef OSStatus (*KtUrlOpener)(const char* url);

// Installs opener (null restores the xdg-open launcher); returns the previous one.
KtUrlOpener ktSetUrlOpener(KtUrlOpener opener);

// Program started by the launcher, looked up on PATH: "xdg-open".
const char* ktUrlOpenerProgram(void);

#ifdef __cplusplus
}
#endif

#endif
