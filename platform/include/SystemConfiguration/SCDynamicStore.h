// Host-name query of the SystemConfiguration stand-in.
#ifndef PLATFORM_SYSTEMCONFIGURATION_SCDYNAMICSTORE_H
#define PLATFORM_SYSTEMCONFIGURATION_SCDYNAMICSTORE_H

#include <CoreFoundation/CoreFoundation.h>

CF_EXTERN_C_BEGIN

typedef const struct __SCDynamicStore* SCDynamicStoreRef;

// Create rule. The system's host name (gethostname); null when it has none.
// The store argument is ignored (null is the usual value).
CFStringRef SCDynamicStoreCopyLocalHostName(SCDynamicStoreRef store);

CF_EXTERN_C_END

#endif
