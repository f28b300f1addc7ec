// The operating system's version and a one-line description of it.
#ifndef OS_OSVERSION_H
#define OS_OSVERSION_H

#include "plat/String.h"

namespace os {

struct OsVersion {
  int majorVersion;
  int minorVersion;
  int patchVersion;
  bool isServer;
};

// Filled on first use.
const OsVersion& getOsVersion();

// "<product> [Server ]Version M.m.p", with the release name for the macOS
// versions 10.9 to 10.14.
plat::String describeOsVersion(const char* product, const OsVersion& v);
// describeOsVersion of this system ("Mac OS X" on macOS, the kernel's name elsewhere).
plat::String getOsDescription();

const int kMachineNameSize = 32;
// The hardware name (such as x86_64), or the error text of uname, cut to fit.
void getMachineName(char (&buf)[kMachineNameSize]);

}  // namespace os

#endif
