#include "os/nsUtil.h"

#import <Foundation/Foundation.h>

#include <cstring>

#include "os/executable.h"
#include "os/mac/nsUtilLog.h"
#include "plat/BadUtf8.h"
#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/String.h"
#include "plat/fileOps.h"
#include "plat/resource.h"
#include "plat/utf8.h"
#include "platform/ScopedPool.h"

namespace os {

plat::LogSrc nsUtilLog("osNSUtil");

namespace {

NSString* const kUIElementKey = @"LSUIElement";

plat::String copyUtf8(NSString* s) { return s ? plat::String([s UTF8String]) : plat::String(); }

plat::String readBundlePath() {
  ScopedPool pool;
  plat::String text = copyUtf8([[NSBundle mainBundle] bundlePath]);
  return text;
}

const char kWrapperSuffix[] = ".app";
// Some hundred bytes as built; room for many more keys.
const int kMaxBundleInfoSize = 1 << 20;
// In the order Foundation takes them: the first that stands there is read.
const char* const kBundleInfoFiles[] = {"Resources/Info-gnustep.plist", "Info-gnustep.plist",
                                        "Resources/Info.plist", "Info.plist"};

bool isWrapper(const char* bundle) {
  size_t length = bundle ? strlen(bundle) : 0;
  size_t suffix = sizeof(kWrapperSuffix) - 1;
  return length > suffix && strcmp(bundle + length - suffix, kWrapperSuffix) == 0;
}

plat::String readResourcePath() {
  ScopedPool pool;
  plat::String path = copyUtf8([[NSBundle mainBundle] resourcePath]);
  // GNUstep answers <bundle>/Resources whether or not it exists. Our wrappers keep
  // their resources at their root (GNUstep searches there too, and a Resources
  // folder only lengthens its search for every image of its own); a plain
  // executable, neither in a wrapper nor with an identifier, keeps the answer
  // that leads nowhere.
  if (!path.isNull() && plat::isDirectory(path.get())) return path;
  const char* bundle = getBundlePath(false);
  if (getBundleIdentifier()) return plat::String(bundle);
  if (!isWrapper(bundle)) return path;
  // Its resources are still the wrapper's, but what else the identifier names
  // (the defaults' domain) is lost: said, not guessed at.
  nsUtilLog.error("%s has no bundle identifier (CFBundleIdentifier in Info-gnustep.plist)", bundle);
  return plat::String(bundle);
}

plat::String readBundleIdentifier() {
  ScopedPool pool;
  plat::String text = copyUtf8([[NSBundle mainBundle] bundleIdentifier]);
  return text;
}

}  // namespace

const char* getBundlePath(bool throwIfMissing) {
  static const plat::String path = readBundlePath();
  if (path.isNull() && throwIfMissing) throw plat::Exception("App bundle not found");
  return path.get();
}

const char* getResourcePath() {
  static const plat::String path = readResourcePath();
  return path.get();
}

const char* getBundleIdentifier() {
  static const plat::String identifier = readBundleIdentifier();
  return identifier.get();
}

void checkBundleInfo() {
  // Looked for where Foundation looks, without asking it: making the main
  // bundle reads the file already.
  plat::String dir = getModuleDir();
  if (dir.empty()) return;
  for (const char* name : kBundleInfoFiles) {
    plat::DString path("%s/%s", dir.c_str(), name);
    if (plat::pathAbsent(path.c_str())) continue;
    plat::MBuf<unsigned char> bytes = plat::readResourceFile(path.c_str(), kMaxBundleInfoSize);
    ScopedPool pool;
    NSData* data = [NSData dataWithBytesNoCopy:bytes.data
                                        length:NSUInteger(bytes.size)
                                  freeWhenDone:NO];
    id info = [NSPropertyListSerialization propertyListWithData:data
                                                        options:NSPropertyListImmutable
                                                         format:nullptr
                                                          error:nullptr];
    if (![info isKindOfClass:[NSDictionary class]])
      throw plat::Exception(0, "Error reading \"%s\": it holds no property list dictionary",
                            path.c_str());
    return;
  }
}

void setUIElement(bool on) {
  ScopedPool pool;
  id info = [[NSBundle mainBundle] infoDictionary];
  if ([info isKindOfClass:[NSMutableDictionary class]])
    [info setValue:[NSNumber numberWithInt:on ? 1 : 0] forKey:kUIElementKey];
}

NSString* nsStringFromUtf8(const char* text, int length) {
  if (!text) return nil;
  NSString* s;
  if (length >= 0)
    s = [[[NSString alloc] initWithBytes:text
                                  length:NSUInteger(length)
                                encoding:NSUTF8StringEncoding] autorelease];
  else
    s = [NSString stringWithUTF8String:text];
  if (s) return s;
  const char* end = length >= 0 ? text + length : text + strlen(text);
  plat::String repaired = plat::makeValidUtf8(text, end, -1);
  s = [NSString stringWithUTF8String:repaired.c_str()];
  if (!s) throw plat::BadUtf8("Bad UTF-8 string");
  return s;
}

const char* nsStringToUtf8(NSString* s) { return [s UTF8String]; }

const char* nsPrecomposedUtf8(const char* text) {
  return nsStringToUtf8([nsStringFromUtf8(text) precomposedStringWithCanonicalMapping]);
}

void nsRelease(id object) { [object release]; }

id nsRetain(id object) { return [object retain]; }

void nsReleasePtr(const void* object) { [(id)object release]; }

}  // namespace os
