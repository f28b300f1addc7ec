#include <CoreFoundation/CFArray.h>

#import <Foundation/Foundation.h>

#include "platform/ScopedPool.h"
#include "cfTypeIds.h"

extern "C" const CFArrayCallBacks kCFTypeArrayCallBacks = {0};

extern "C" CFTypeID CFArrayGetTypeID(void) { return kKtArrayTypeID; }

extern "C" CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                                    const CFArrayCallBacks*) {
  if (numValues < 0 || (numValues > 0 && !values)) return nullptr;
  for (CFIndex i = 0; i < numValues; i++)
    if (!values[i]) return nullptr;
  ScopedPool pool;
  NSArray* array = [[NSArray alloc] initWithObjects:(id*)values count:NSUInteger(numValues)];
  return (CFArrayRef)array;
}

extern "C" CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                  const CFArrayCallBacks*) {
  ScopedPool pool;
  NSMutableArray* array =
      [[NSMutableArray alloc] initWithCapacity:NSUInteger(capacity > 0 ? capacity : 0)];
  return (CFMutableArrayRef)array;
}

extern "C" void CFArrayAppendValue(CFMutableArrayRef array, const void* value) {
  if (!array || !value) return;
  ScopedPool pool;
  [(NSMutableArray*)array addObject:(id)value];
}

extern "C" CFIndex CFArrayGetCount(CFArrayRef array) {
  return array ? CFIndex([(NSArray*)array count]) : 0;
}

extern "C" const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex idx) {
  if (!array || idx < 0 || idx >= CFArrayGetCount(array)) return nullptr;
  return [(NSArray*)array objectAtIndex:NSUInteger(idx)];
}
