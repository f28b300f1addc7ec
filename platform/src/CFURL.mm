#include <CoreFoundation/CFURL.h>

#import <Foundation/Foundation.h>

#include "platform/ScopedPool.h"
#include "cfTypeIds.h"

extern "C" CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL) {
  if (!URLString) return nullptr;
  ScopedPool pool;
  NSURL* url = [[NSURL alloc] initWithString:(NSString*)URLString relativeToURL:(NSURL*)baseURL];
  return (CFURLRef)url;
}

extern "C" CFStringRef CFURLGetString(CFURLRef url) {
  if (!url) return nullptr;
  return (CFStringRef)[(NSURL*)url relativeString];
}

extern "C" CFStringRef CFURLCopyScheme(CFURLRef url) {
  if (!url) return nullptr;
  ScopedPool pool;
  NSString* scheme = [(NSURL*)url scheme];
  if (!scheme || [scheme length] == 0) return nullptr;
  return (CFStringRef)[scheme copy];
}

extern "C" CFTypeID CFURLGetTypeID(void) { return kKtURLTypeID; }
