#include <CoreFoundation/CFDictionary.h>

#import <Foundation/Foundation.h>

#include "platform/ScopedPool.h"
#include "cfTypeIds.h"

extern "C" const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0};
extern "C" const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0};

extern "C" CFTypeID CFDictionaryGetTypeID(void) { return kKtDictionaryTypeID; }

extern "C" CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys,
                                              const void** values, CFIndex numValues,
                                              const CFDictionaryKeyCallBacks*,
                                              const CFDictionaryValueCallBacks*) {
  if (numValues < 0 || (numValues > 0 && (!keys || !values))) return nullptr;
  for (CFIndex i = 0; i < numValues; i++)
    if (!keys[i] || !values[i]) return nullptr;
  ScopedPool pool;
  NSDictionary* dict = [[NSDictionary alloc] initWithObjects:(id*)values
                                                     forKeys:(id*)keys
                                                       count:NSUInteger(numValues)];
  return (CFDictionaryRef)dict;
}

extern "C" CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                            const CFDictionaryKeyCallBacks*,
                                                            const CFDictionaryValueCallBacks*) {
  ScopedPool pool;
  NSMutableDictionary* dict =
      [[NSMutableDictionary alloc] initWithCapacity:NSUInteger(capacity > 0 ? capacity : 0)];
  return (CFMutableDictionaryRef)dict;
}

extern "C" void CFDictionarySetValue(CFMutableDictionaryRef dict, const void* key,
                                     const void* value) {
  if (!dict || !key || !value) return;
  ScopedPool pool;
  [(NSMutableDictionary*)dict setObject:(id)value forKey:(id)key];
}

extern "C" CFIndex CFDictionaryGetCount(CFDictionaryRef dict) {
  return dict ? CFIndex([(NSDictionary*)dict count]) : 0;
}

extern "C" const void* CFDictionaryGetValue(CFDictionaryRef dict, const void* key) {
  if (!dict || !key) return nullptr;
  return [(NSDictionary*)dict objectForKey:(id)key];
}
