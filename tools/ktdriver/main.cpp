// Test driver for the start-up path: product initialisation (identity,
// directories, logging defaults, the configuration files, the file log), then
// the command line (with help). It prints the parameters named by _Print and
// logs the text of _Say, so that whole-process tests can see what start-up
// made of their input.
//
//   ktdriver [settings...]      e.g. ktdriver -CompactLog _Say=hello
//   KTDRIVER_SYSTEM_DIR         replaces /etc/wyx (tests use a scratch dir)
//   KTDRIVER_EUID               the effective user id start-up acts for, so
//                               that tests run as root see an ordinary user
#include <cstdio>
#include <cstdlib>

#include "ktutil/VersionInfo.h"
#include "ktutil/help.h"
#include "os/initProcess.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/Exception.h"
#include "plat/LogSrc.h"
#include "plat/String.h"
#include "plat/StringParameter.h"
#include "product/init.h"

namespace {

const char kAppName[] = "ktdriver";
const char kSystemDirEnv[] = "KTDRIVER_SYSTEM_DIR";
const char kEuidEnv[] = "KTDRIVER_EUID";

plat::LogSrc vlog("ktdriver");

plat::StringParameter printParam("_Print", "Parameters whose values the driver prints", "");
plat::StringParameter sayParam("_Say", "Text the driver logs at level 0", "");

uid_t pretendedUid = 0;
uid_t pretendedEuid() { return pretendedUid; }

void applyTestEnvironment() {
  if (const char* dir = getenv(kSystemDirEnv)) product::setSystemConfigDirOverride(dir);
  if (const char* euid = getenv(kEuidEnv)) {
    pretendedUid = uid_t(strtoul(euid, nullptr, 10));
    product::setEffectiveUidSource(pretendedEuid);
  }
}

void printRequested() {
  plat::String names(printParam.getValue());
  char* pos = names.buf;
  while (char* name = plat::strTok(&pos, ',', true)) {
    plat::ConfigParameter* p = plat::Configuration::global()->getParam(name);
    if (!p) {
      printf("%s: no such parameter\n", name);
      continue;
    }
    printf("%s=%s (priority %d)\n", p->getName(), p->getValueStr().c_str(), p->getPriority());
  }
}

}  // namespace

int main(int argc, char** argv) {
  os::initProcess(argc, argv);
  try {
    applyTestEnvironment();
    ktutil::VersionInfo& info = ktutil::VersionInfo::get();
    info.version = plat::String("0.0");
    info.buildVersion = plat::String("0");
    product::init(argv[0], kAppName, nullptr, nullptr, true, true);
    plat::Configuration::global()->parseArgsOrThrow(argv + 1, ktutil::printUsageAndExit);
    plat::LogSrc::configure();
  } catch (const plat::Exception& e) {
    vlog.error("%s", e.str());
    return EXIT_FAILURE;
  }
  if (*sayParam.getValue()) vlog.error("%s", sayParam.getValue());
  printRequested();
  return EXIT_SUCCESS;
}
