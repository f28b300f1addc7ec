#include <CoreFoundation/CFString.h>

#import <Foundation/Foundation.h>

#include "platform/ScopedPool.h"
#include "cfTypeIds.h"

#include <map>
#include <mutex>
#include <cstring>

namespace {

// Only encodings with a well-defined byte form are offered; others fail.
bool toNSEncoding(CFStringEncoding encoding, NSStringEncoding* out) {
  switch (encoding) {
    case kCFStringEncodingUTF8:
      *out = NSUTF8StringEncoding;
      return true;
    case kCFStringEncodingASCII:
      *out = NSASCIIStringEncoding;
      return true;
    case kCFStringEncodingISOLatin1:
      *out = NSISOLatin1StringEncoding;
      return true;
    case kCFStringEncodingMacRoman:
      *out = NSMacOSRomanStringEncoding;
      return true;
    default:
      return false;
  }
}

NSString* asString(CFStringRef s) { return (NSString*)s; }

const CFIndex kMaxUtf8BytesPerUnit = 3;

}  // namespace

extern "C" CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                               CFStringEncoding encoding, Boolean) {
  NSStringEncoding enc;
  if ((!bytes && numBytes > 0) || numBytes < 0 || !toNSEncoding(encoding, &enc)) return nullptr;
  ScopedPool pool;
  NSString* s = [[NSString alloc] initWithBytes:bytes length:NSUInteger(numBytes) encoding:enc];
  return (CFStringRef)s;
}

extern "C" CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                                 CFStringEncoding encoding) {
  if (!cStr) return nullptr;
  return CFStringCreateWithBytes(alloc, (const UInt8*)cStr, CFIndex(strlen(cStr)), encoding, false);
}

extern "C" CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef str) {
  if (!str) return nullptr;
  ScopedPool pool;
  return (CFStringRef)[asString(str) copy];
}

extern "C" CFIndex CFStringGetLength(CFStringRef str) {
  return str ? CFIndex([asString(str) length]) : 0;
}

extern "C" Boolean CFStringGetCString(CFStringRef str, char* buffer, CFIndex bufferSize,
                                      CFStringEncoding encoding) {
  if (!buffer || bufferSize <= 0) return false;
  buffer[0] = '\0';
  NSStringEncoding enc;
  if (!str || !toNSEncoding(encoding, &enc)) return false;
  ScopedPool pool;
  NSData* bytes = [asString(str) dataUsingEncoding:enc allowLossyConversion:NO];
  if (!bytes || CFIndex([bytes length]) >= bufferSize) return false;
  memcpy(buffer, [bytes bytes], [bytes length]);
  buffer[size_t([bytes length])] = '\0';
  return true;
}

extern "C" const char* CFStringGetCStringPtr(CFStringRef, CFStringEncoding) { return nullptr; }

extern "C" CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  return encoding == kCFStringEncodingUTF8 ? length * kMaxUtf8BytesPerUnit : length;
}

// GNUstep takes locks of its own while it makes or releases a string, so the
// table's lock is never held across such a call: a new string is made
// outside it, and the one first stored for a text is the one every caller
// gets.
extern "C" CFStringRef __CFStringMakeConstantString(const char* cStr) {
  static std::mutex lock;
  static std::map<const char*, CFStringRef>* constants = new std::map<const char*, CFStringRef>;
  {
    std::lock_guard<std::mutex> guard(lock);
    std::map<const char*, CFStringRef>::const_iterator found = constants->find(cStr);
    if (found != constants->end()) return found->second;
  }
  CFStringRef made = CFStringCreateWithCString(nullptr, cStr, kCFStringEncodingUTF8);
  CFStringRef kept;
  {
    std::lock_guard<std::mutex> guard(lock);
    kept = constants->emplace(cStr, made).first->second;
  }
  if (kept != made) CFRelease(made);
  return kept;
}

extern "C" CFTypeID CFStringGetTypeID(void) { return kKtStringTypeID; }

extern "C" CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b,
                                              CFStringCompareFlags options) {
  if (!a || !b)
    return a == b ? kCFCompareEqualTo : (a ? kCFCompareGreaterThan : kCFCompareLessThan);
  ScopedPool pool;
  NSStringCompareOptions ns = 0;
  if (options & kCFCompareCaseInsensitive) ns |= NSCaseInsensitiveSearch;
  if (options & kCFCompareNumerically) ns |= NSNumericSearch;
  switch ([asString(a) compare:asString(b) options:ns]) {
    case NSOrderedAscending:
      return kCFCompareLessThan;
    case NSOrderedDescending:
      return kCFCompareGreaterThan;
    default:
      return kCFCompareEqualTo;
  }
}
