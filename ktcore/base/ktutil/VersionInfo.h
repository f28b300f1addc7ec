// The product information record: version texts and the banner that heads
// the help output and every log. The application fills it at start-up,
// before the command line is parsed.
#ifndef KTUTIL_VERSIONINFO_H
#define KTUTIL_VERSIONINFO_H

#include "plat/DString.h"
#include "plat/String.h"

namespace ktutil {

struct VersionInfo {
  plat::String version;
  plat::String buildVersion;
  plat::DString productLine;  // product, version, architecture, build date
  plat::DString aboutMarkup;
  plat::DString osLine;  // "OS: ..."
  plat::DString banner;  // already wrapped to 79 columns

  // The process-wide record, empty until the application fills it.
  static VersionInfo& get();
};

}  // namespace ktutil

#endif
