// Test driver for the start-up path: identity, logging defaults, the
// configuration files, the command line (with help), then the file log.
// It prints the parameters named by _Print and logs the text of _Say, so
// that whole-process tests can see what start-up made of their input.
//
//   ktdriver [settings...]      e.g. ktdriver -CompactLog _Say=hello
//   KTDRIVER_SYSTEM_DIR         replaces /etc/wyx (tests use a scratch dir)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ktutil/ConfigStoreFile.h"
#include "ktutil/VersionInfo.h"
#include "ktutil/help.h"
#include "loc/Localize.h"
#include "os/AppInfo.h"
#include "os/OsVersion.h"
#include "os/initProcess.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/LogDestFile.h"
#include "plat/LogSrc.h"
#include "plat/String.h"
#include "plat/StringParameter.h"

namespace {

const char kAppName[] = "ktdriver";
const char kPathComp[] = "wyx";
const char kCompany[] = "Corvane";
const char kSystemDir[] = "/etc/wyx";
const char kSystemDirEnv[] = "KTDRIVER_SYSTEM_DIR";
const char kDefaultLog[] = "*:stderr:10";
const int kDefaultPriority = 0;
const int kBannerWidth = 79;

plat::LogSrc vlog("ktdriver");

plat::StringParameter printParam("_Print", "Parameters whose values the driver prints", "");
plat::StringParameter sayParam("_Say", "Text the driver logs at level 0", "");

void fillVersionInfo() {
  ktutil::VersionInfo& info = ktutil::VersionInfo::get();
  info.version = plat::String("0.0");
  info.buildVersion = plat::String("0");
  info.productLine.appendf("%s 0.0 (test driver, built %s)", kAppName, __DATE__);
  info.osLine.appendf("OS: %s", os::getOsDescription().c_str());
  info.banner.appendf("%s\n%s", info.productLine.c_str(), info.osLine.c_str());
  info.banner.wrap(kBannerWidth, 0);
}

void setLoggingDefaults() {
  plat::Configuration* global = plat::Configuration::global();
  plat::DString file("%s.log", kAppName);
  global->set("LogDir", "$HOME/Library/Logs/wyx", kDefaultPriority);
  global->set("LogFile", file.c_str(), kDefaultPriority);
  plat::LogDestFile::setBanner(ktutil::VersionInfo::get().banner.c_str());
  plat::LogDestFile::createStderrDest(kAppName);
  plat::LogDestFile::createFileDest(kAppName, false);
  global->set("Log", kDefaultLog, kDefaultPriority);
}

void setIdentity() {
  os::AppInfo::set(kAppName, kCompany, kPathComp, nullptr, kAppName);
  const char* systemDir = getenv(kSystemDirEnv);
  const char* home = getenv("HOME");
  plat::DString userBase("%s/.%s", home ? home : "", kPathComp);
  os::AppInfo::setConfigPaths(systemDir ? systemDir : kSystemDir, userBase.c_str());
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

ktutil::ConfigStore& configStore() {
  static ktutil::ConfigStoreFile store;
  return store;
}

}  // namespace

int main(int argc, char** argv) {
  os::initProcess(argc, argv);
  try {
    setIdentity();
    loc::Localize::instance()->init(std::vector<plat::String>());
    fillVersionInfo();
    setLoggingDefaults();
    configStore().read(true, nullptr);
    plat::Configuration::global()->parseArgsOrThrow(argv + 1, ktutil::printUsageAndExit);
    plat::LogDestFile::enableFileDest(true);
    plat::LogSrc::configure();
  } catch (const plat::Exception& e) {
    vlog.error("%s", e.str());
    return EXIT_FAILURE;
  }
  if (*sayParam.getValue()) vlog.error("%s", sayParam.getValue());
  printRequested();
  return EXIT_SUCCESS;
}
