#include <CoreFoundation/CFBase.h>

#import <Foundation/Foundation.h>

#include "platform/ScopedPool.h"
#include "cfTypeIds.h"

@interface NSObject (KtCFTypeID)
- (CFTypeID)ktCFTypeID;
@end

static id asObject(CFTypeRef cf) { return (id)cf; }

extern "C" CFTypeRef CFRetain(CFTypeRef cf) {
  if (cf) [asObject(cf) retain];
  return cf;
}

// A release may deallocate, and deallocation may autorelease.
extern "C" void CFRelease(CFTypeRef cf) {
  if (!cf) return;
  ScopedPool pool;
  [asObject(cf) release];
}

extern "C" CFIndex CFGetRetainCount(CFTypeRef cf) {
  return cf ? CFIndex([asObject(cf) retainCount]) : 0;
}

extern "C" Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
  if (a == b) return true;
  if (!a || !b) return false;
  ScopedPool pool;
  return [asObject(a) isEqual:asObject(b)] ? true : false;
}

extern "C" CFHashCode CFHash(CFTypeRef cf) {
  if (!cf) return 0;
  ScopedPool pool;
  return CFHashCode([asObject(cf) hash]);
}

extern "C" CFTypeID CFGetTypeID(CFTypeRef cf) {
  if (!cf) return 0;
  ScopedPool pool;
  id object = asObject(cf);
  if ([object respondsToSelector:@selector(ktCFTypeID)]) return [object ktCFTypeID];
  if ([object isKindOfClass:[NSString class]]) return kKtStringTypeID;
  if ([object isKindOfClass:[NSArray class]]) return kKtArrayTypeID;
  if ([object isKindOfClass:[NSDictionary class]]) return kKtDictionaryTypeID;
  if ([object isKindOfClass:[NSURL class]]) return kKtURLTypeID;
  return 0;
}
