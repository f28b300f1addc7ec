/*
 * Creates the shared record on first use and returns it thereafter.
 */
#include "ktutil/VersionInfo.h"

namespace ktutil {

VersionInfo& VersionInfo::get() {
  static VersionInfo info;
  return info;
}

}  // namespace ktutil
