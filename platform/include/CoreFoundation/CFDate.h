// Absolute time of the CoreFoundation stand-in: seconds since 2001-01-01 UTC,
// the reference date of NSDate.
#ifndef PLATFORM_COREFOUNDATION_CFDATE_H
#define PLATFORM_COREFOUNDATION_CFDATE_H

#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

typedef double CFTimeInterval;
typedef CFTimeInterval CFAbsoluteTime;

// Seconds from 1970-01-01 to 2001-01-01.
#define kCFAbsoluteTimeIntervalSince1970 978307200.0

CFAbsoluteTime CFAbsoluteTimeGetCurrent(void);

CF_EXTERN_C_END

#endif
