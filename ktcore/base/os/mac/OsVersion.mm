#include "os/OsVersion.h"

#import <Foundation/Foundation.h>
#ifndef __APPLE__
#include "platform/NSProcessInfoVersion.h"
#endif

#include "plat/fileOps.h"
#include "platform/ScopedPool.h"

namespace os {

namespace {

const char kServerVersionFile[] = "/System/Library/CoreServices/ServerVersion.plist";

OsVersion readOsVersion() {
  OsVersion v = {0, 0, 0, false};
  v.isServer = plat::pathExists(kServerVersionFile);
  ScopedPool pool;
  NSProcessInfo* info = [NSProcessInfo processInfo];
  if (info) {
    NSOperatingSystemVersion ns = [info operatingSystemVersion];
    v.majorVersion = int(ns.majorVersion);
    v.minorVersion = int(ns.minorVersion);
    v.patchVersion = int(ns.patchVersion);
  }
  return v;
}

}  // namespace

const OsVersion& getOsVersion() {
  static const OsVersion version = readOsVersion();
  return version;
}

}  // namespace os
