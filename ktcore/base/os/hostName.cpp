#include "os/hostName.h"

#include <SystemConfiguration/SystemConfiguration.h>

#include <vector>

namespace os {

namespace {
const int kUtf8BytesPerUnit = 4;
}

// Copies the name as UTF-8; a failed conversion gives a null string, just as a missing name does.
plat::String getLocalHostName() {
  CFStringRef name = SCDynamicStoreCopyLocalHostName(nullptr);
  if (!name) return plat::String();
  // A UTF-16 unit takes at most three UTF-8 bytes, so four each plus the NUL suffice: 10 units get
  // 41 bytes.
  std::vector<char> buf(size_t(CFStringGetLength(name)) * kUtf8BytesPerUnit + 1);
  bool ok = CFStringGetCString(name, buf.data(), CFIndex(buf.size()), kCFStringEncodingUTF8);
  CFRelease(name);
  return ok ? plat::String(buf.data()) : plat::String();
}

}  // namespace os
