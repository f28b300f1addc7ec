// CFURL calls of the CoreFoundation stand-in; a CFURLRef is an NSURL.
#ifndef PLATFORM_COREFOUNDATION_CFURL_H
#define PLATFORM_COREFOUNDATION_CFURL_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>

CF_EXTERN_C_BEGIN

typedef const struct __CFURL* CFURLRef;

CFTypeID CFURLGetTypeID(void);

// Null when URLString is null or not a valid URL (RFC 3986 characters only).
CFURLRef CFURLCreateWithString(CFAllocatorRef alloc, CFStringRef URLString, CFURLRef baseURL);
// Get rule: the result belongs to url.
CFStringRef CFURLGetString(CFURLRef url);
// Create rule; null when the URL has no scheme.
CFStringRef CFURLCopyScheme(CFURLRef url);

CF_EXTERN_C_END

#endif
