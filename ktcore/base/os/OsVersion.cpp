/*
 * Builds a one-line text from a product name and version numbers, and copies the hardware name
 * into a fixed buffer. A release name is added only when the product text equals the one reported
 * on Apple systems, so a kernel name from elsewhere stays without one.
 */
#include "os/OsVersion.h"

#include <cerrno>
#include <cstring>
#include <sys/utsname.h>

#include "plat/DString.h"
#include "plat/Exception.h"

namespace os {

namespace {

const char kMacProduct[] = "Mac OS X";
const int kNamedMajor = 10;
const int kFirstNamedMinor = 9;
const char* const kReleaseNames[] = {"Mavericks", "Yosemite",    "El Capitan",
                                     "Sierra",    "High Sierra", "Mojave"};
const int kNamedCount = int(sizeof kReleaseNames / sizeof kReleaseNames[0]);

// The index is the minor version less 9: 10.14 gives 5, "Mojave", while 10.15 gives 6, the count
// itself, and returns null. 11.x is turned away by its major number.
const char* releaseName(const OsVersion& v) {
  int index = v.minorVersion - kFirstNamedMinor;
  if (v.majorVersion != kNamedMajor || index < 0 || index >= kNamedCount) return nullptr;
  return kReleaseNames[index];
}

plat::String productName() {
#ifdef __APPLE__
  return plat::String(kMacProduct);
#else
  utsname u;
  return plat::String(uname(&u) == 0 ? u.sysname : "Unknown OS");
#endif
}

}  // namespace

plat::String describeOsVersion(const char* product, const OsVersion& v) {
  plat::DString text("%s %sVersion %d.%d.%d", product, v.isServer ? "Server " : "", v.majorVersion,
                     v.minorVersion, v.patchVersion);
  const char* name = strcmp(product, kMacProduct) == 0 ? releaseName(v) : nullptr;
  if (name) text.appendf(" %s", name);
  return text.takeString();
}

plat::String getOsDescription() { return describeOsVersion(productName().c_str(), getOsVersion()); }

void getMachineName(char (&buf)[kMachineNameSize]) {
  // strAppend adds to what is there, so the buffer must start as an empty string.
  buf[0] = '\0';
  utsname u;
  if (uname(&u) == 0) {
    plat::strAppend(buf, kMachineNameSize, u.machine);
    return;
  }
  plat::SystemException e("uname", errno);
  plat::strAppend(buf, kMachineNameSize, e.str());
}

}  // namespace os
