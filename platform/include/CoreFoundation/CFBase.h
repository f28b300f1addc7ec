// Core types and reference counting of the CoreFoundation stand-in.
//
// Every CoreFoundation object of this stand-in is an Objective-C object
// (CFStringRef is an NSString, CFURLRef an NSURL, ...), so a CF reference and
// the matching Foundation pointer may be cast into each other, and CFRetain and
// CFRelease send retain and release. New CF families must keep that rule: make
// their objects Foundation objects or NSObject subclasses.
#ifndef PLATFORM_COREFOUNDATION_CFBASE_H
#define PLATFORM_COREFOUNDATION_CFBASE_H

#include <MacTypes.h>
#include <stddef.h>

#ifdef __cplusplus
#define CF_EXTERN_C_BEGIN extern "C" {
#define CF_EXTERN_C_END }
#else
#define CF_EXTERN_C_BEGIN
#define CF_EXTERN_C_END
#endif

CF_EXTERN_C_BEGIN

typedef const void* CFTypeRef;
typedef signed long CFIndex;
typedef unsigned long CFOptionFlags;
typedef unsigned long CFHashCode;
typedef unsigned long CFTypeID;

typedef struct {
  CFIndex location;
  CFIndex length;
} CFRange;

static inline CFRange CFRangeMake(CFIndex location, CFIndex length) {
  CFRange r = {location, length};
  return r;
}

typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFString* CFStringRef;
typedef struct __CFString* CFMutableStringRef;

// Allocators are accepted and ignored; Foundation's allocator is always used.
#define kCFAllocatorDefault ((CFAllocatorRef)0)
#define kCFAllocatorSystemDefault ((CFAllocatorRef)0)

enum { kCFNotFound = -1 };

// Null is ignored (CoreFoundation itself would crash on it).
CFTypeRef CFRetain(CFTypeRef cf);
void CFRelease(CFTypeRef cf);
CFIndex CFGetRetainCount(CFTypeRef cf);
// Sends isEqual:; two nulls are equal, null and an object are not.
Boolean CFEqual(CFTypeRef a, CFTypeRef b);
CFHashCode CFHash(CFTypeRef cf);
// The family of cf (CFStringGetTypeID(), CFArrayGetTypeID(), ...); 0 for null
// or an object of no family here. A stand-in class of another family answers
// for itself by implementing -(CFTypeID)ktCFTypeID.
CFTypeID CFGetTypeID(CFTypeRef cf);

typedef enum {
  kCFCompareLessThan = -1,
  kCFCompareEqualTo = 0,
  kCFCompareGreaterThan = 1
} CFComparisonResult;

CF_EXTERN_C_END

#endif
