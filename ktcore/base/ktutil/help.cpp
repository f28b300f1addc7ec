#include "ktutil/help.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  // Help sent to a file must not end short with a status that says it is whole.
  if (fflush(stdout) != 0 || ferror(stdout)) {
    fprintf(stderr, "Error writing the help to standard output: %s\n", std::strerror(errno));
    std::exit(EXIT_FAILURE);
  }
  std::exit(EXIT_SUCCESS);
}

}  // namespace ktutil
