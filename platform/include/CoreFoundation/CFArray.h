// CFArray calls of the CoreFoundation stand-in; a CFArrayRef is an NSArray
// and always retains its values (the callbacks only select that behaviour).
#ifndef PLATFORM_COREFOUNDATION_CFARRAY_H
#define PLATFORM_COREFOUNDATION_CFARRAY_H

#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

typedef const struct __CFArray* CFArrayRef;
typedef struct __CFArray* CFMutableArrayRef;

typedef struct {
  CFIndex version;
} CFArrayCallBacks;

extern const CFArrayCallBacks kCFTypeArrayCallBacks;

CFTypeID CFArrayGetTypeID(void);
// The values must be CF (Objective-C) objects; null when a value is null.
CFArrayRef CFArrayCreate(CFAllocatorRef alloc, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks);
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef alloc, CFIndex capacity,
                                       const CFArrayCallBacks* callBacks);
void CFArrayAppendValue(CFMutableArrayRef array, const void* value);
CFIndex CFArrayGetCount(CFArrayRef array);
// Get rule; null when idx is out of range.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex idx);

CF_EXTERN_C_END

#endif
