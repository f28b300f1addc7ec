// CFDictionary calls of the CoreFoundation stand-in; a CFDictionaryRef is an
// NSDictionary whose keys and values are CF (Objective-C) objects.
#ifndef PLATFORM_COREFOUNDATION_CFDICTIONARY_H
#define PLATFORM_COREFOUNDATION_CFDICTIONARY_H

#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

typedef const struct __CFDictionary* CFDictionaryRef;
// Differs from CFDictionaryRef only by const, so a mutable dictionary can be passed to the reading
// calls without a cast.
typedef struct __CFDictionary* CFMutableDictionaryRef;

typedef struct {
  CFIndex version;
} CFDictionaryKeyCallBacks;
typedef struct {
  CFIndex version;
} CFDictionaryValueCallBacks;

extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

// What CFGetTypeID() answers for a dictionary.
CFTypeID CFDictionaryGetTypeID(void);
// Create rule: the caller releases the result. The arrays run in parallel, numValues long each,
// with keys[i] belonging to values[i]; alloc is ignored.
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef alloc, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks);
// Create rule as well; pairs are put in afterwards with CFDictionarySetValue().
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef alloc, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks);
// Adds the pair, or replaces the value when the key is already there.
void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key, const void* value);
CFIndex CFDictionaryGetCount(CFDictionaryRef dict);
// Get rule; null when the key is absent.
const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key);

CF_EXTERN_C_END

#endif
