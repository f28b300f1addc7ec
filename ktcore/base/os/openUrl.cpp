/*
 * Turns UTF-8 text into a CFURL and hands it to Launch Services. A null url or a failed step
 * leaves the next holder null, so every failure ends at the same debug message.
 */
#include "os/openUrl.h"

#include <CoreServices/CoreServices.h>

#include "plat/CFHolder.h"
#include "plat/LogSrc.h"

namespace os {

namespace {
plat::LogSrc openUrlLog("openUrl");
}

bool openUrl(const char* url) {
  plat::CFHolder text(
      url ? CFStringCreateWithCString(kCFAllocatorDefault, url, kCFStringEncodingUTF8) : nullptr);
  plat::CFHolder cfUrl(
      text ? CFURLCreateWithString(kCFAllocatorDefault, text.as<CFStringRef>(), nullptr) : nullptr);
  text.reset(nullptr);
  if (cfUrl && LSOpenCFURLRef(cfUrl.as<CFURLRef>(), nullptr) == 0) {
    openUrlLog.debug("Opened url: %s", url);
    return true;
  }
  // A null url is replaced because %s must not be given a null pointer.
  openUrlLog.debug("Failed to open url: %s", url ? url : "(null)");
  return false;
}

bool canOpenUrl() { return true; }

}  // namespace os
