// URL opening of the Launch Services stand-in: the desktop's opener (xdg-open)
// is started with the URL as its one argument, never through a shell.
#ifndef PLATFORM_LAUNCHSERVICES_LSOPEN_H
#define PLATFORM_LAUNCHSERVICES_LSOPEN_H

#include <CoreFoundation/CoreFoundation.h>

CF_EXTERN_C_BEGIN

enum {
  kLSUnknownErr = -10810,              // the opener could not be started or waited for
  kLSApplicationNotFoundErr = -10814,  // the opener found no handler (non-zero exit)
  kLSNoExecutableErr = -10827          // no opener program on PATH
};

// 0 once the opener accepted inURL. A URL without a scheme is refused with
// paramErr, so no text that an opener could take for an option is passed on.
// outLaunchedURL, when given, receives null (nothing reports the handler).
OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL);

CF_EXTERN_C_END

#endif
