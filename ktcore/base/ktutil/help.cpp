#include "ktutil/help.h"

#include <cstdio>
#include <cstdlib>

#include "ktutil/VersionInfo.h"
#include "plat/Configuration.h"
#include "plat/XmlConfig.h"

namespace ktutil {

namespace {
plat::Configuration& orGlobal(plat::Configuration* conf) {
  return conf ? *conf : *plat::Configuration::global();
}
}  // namespace

void printBanner() { printf("%s\n\n", VersionInfo::get().banner.c_str()); }

void printXmlConfig(plat::Configuration* conf) {
  plat::String xml = plat::XmlConfig::write(orGlobal(conf), false, false, nullptr);
  fputs(xml.c_str(), stdout);
}

void printUsageAndExit(int mode, plat::Configuration* conf) {
  if (mode == HelpXml) {
    printXmlConfig(conf);
  } else {
    printBanner();
    orGlobal(conf).printUsage(mode == HelpAll, true);
  }
  std::exit(EXIT_SUCCESS);
}

}  // namespace ktutil
