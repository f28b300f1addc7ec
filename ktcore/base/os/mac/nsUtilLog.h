// The log source of the Cocoa trampolines.
#ifndef OS_MAC_NSUTILLOG_H
#define OS_MAC_NSUTILLOG_H

#include "plat/Exception.h"
#include "plat/LogSrc.h"

namespace os {

extern plat::LogSrc nsUtilLog;

// Runs body; a plat::Exception it throws is logged as "Unhandled exception: %s"
// on "osNSUtil", so that it never unwinds through the framework.
template <class Body>
void forwardCatching(Body body) {
  try {
    body();
  } catch (plat::Exception& e) {
    nsUtilLog.error("Unhandled exception: %s", e.str());
  }
}

}  // namespace os

#endif
