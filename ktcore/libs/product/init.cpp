/*
 * Runs product start-up as a fixed sequence in which the steps hand results on through
 * os::AppInfo, the environment and the global configuration. The order matters: initUserDirs
 * expands $HOME, which initAppInfo may just have set, and initTranslationPath reads the
 * directories both have stored. A plat::Exception from the steps before logging makes init set up
 * standard error output and then throw it on. The two test seams are plain process-wide state, so
 * they must be set before the step that reads them.
 */
#include "product/init.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ktutil/ConfigStoreFile.h"
#include "ktutil/VersionInfo.h"
#include "loc/Localize.h"
#include "os/AppInfo.h"
#include "os/Passwd.h"
#include "os/executable.h"
#include "os/nsUtil.h"
#include "plat/Configuration.h"
#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/LogDestFile.h"
#include "plat/fileOps.h"
#include "product/VersionInfoUpdater.h"

namespace product {

namespace {
const char kCompany[] = "Corvane";
const char kPathComp[] = "wyx";
const char kSystemConfigDir[] = "/etc/wyx";
const char kUserBase[] = "$HOME/.wyx";
const char kProfileDirEnv[] = "WYX_PROFILE_DIR";
const char kUserLogDir[] = "$HOME/Library/Logs/wyx";
const char kRootLogDir[] = "/Library/Logs";
const char kDefaultLog[] = "*:stderr:10";
const char kLogParam[] = "Log";
const char kExeSuffix[] = ".exe";
const char kDefaultVersion[] = "0.1";
const char kProductUriParam[] = "_ProductUri";
const char kProductUri[] = "https://www.corvane.example/";
const int kDefaultPriority = 0;

// Null means geteuid(). The constant initialiser puts it in place before any dynamic initialiser
// runs.
uid_t (*uidSource)() = nullptr;
// The logging defaults are in place: messages no longer wait in memory for them.
bool loggingInstalled = false;

// Made on first use, so that an initialiser of another unit may set it.
plat::String& systemDirOverride() {
  static plat::String dir;
  return dir;
}

uid_t effectiveUid() { return uidSource ? uidSource() : geteuid(); }

plat::String expanded(const char* text) {
  plat::DString d(text, nullptr, true, true);
  return d.takeString();
}

ktutil::ConfigStoreFile& configStore() {
  static ktutil::ConfigStoreFile store;
  return store;
}

// Start-up failed before the logging defaults were installed: until then
// every message, the failure's among them, stays in the memory store. The
// standard-error destination and the Log default replay the store to it, and
// the caller's report of the failure goes there too.
void logToStderrAfterEarlyFailure(const char* logSpec) {
  // Without a name yet when start-up ended before it was set.
  plat::LogDestFile::createStderrDest(os::AppInfo::getApp(true));
  plat::Configuration::global()->set(kLogParam, logSpec ? logSpec : kDefaultLog, kDefaultPriority);
}
}  // namespace

void setEffectiveUidSource(uid_t (*source)()) { uidSource = source; }

void setSystemConfigDirOverride(const char* dir) { systemDirOverride() = plat::String(dir); }

void initAppInfo(const char* programPath, const char* appName, const char* displayNameKey) {
  // Without an appName the program path serves as the name only until the executable has been
  // found; setApp then replaces it.
  os::AppInfo::set(appName ? appName : programPath, kCompany, kPathComp, displayNameKey, nullptr);
  // Before anything asks Foundation about the bundle.
  os::checkBundleInfo();
  loc::Localize::instance()->init(std::vector<plat::String>());
  plat::String exe = os::findProgram(nullptr, false, false);
  if (exe.isNull()) throw plat::Exception("Error: could not find program executable");
  if (!appName) {
    const char* slash = strrchr(exe.c_str(), '/');
    plat::String name(slash ? slash + 1 : exe.c_str());
    size_t len = strlen(name.c_str()), suffix = strlen(kExeSuffix);
    // "tool.exe" has 8 characters and the suffix 4, so it is cut to "tool". The strict comparison
    // keeps a file named just ".exe" from ending up with an empty name.
    if (len > suffix && strcmp(name.c_str() + len - suffix, kExeSuffix) == 0)
      name.buf[len - suffix] = '\0';
    os::AppInfo::setApp(name.c_str());
  }
  uid_t uid = effectiveUid();
  // User id 0 gets its account's directory even when HOME is set, so an inherited HOME does not
  // decide where root's files go.
  if (!getenv("HOME") || uid == 0) {
    os::Passwd account(true);  // the record is wiped when it goes
    account.getByUid(uid);
    // setenv copies the string, so HOME stays valid after the account record is gone.
    if (setenv("HOME", account.pw.pw_dir, 1) != 0) throw plat::StdlibException("setenv(HOME)");
  }
  const plat::String& dir = systemDirOverride();
  os::AppInfo::systemConfigDir.assign(dir.isNull() ? kSystemConfigDir : dir.c_str());
}

void initUserDirs() {
  plat::String userBase = expanded(kUserBase);
  plat::String systemDir(os::AppInfo::systemConfigDir);
  os::AppInfo::setConfigPaths(systemDir.c_str(), userBase.c_str());
  // With this variable exported, initLogging skips its own fallback for it.
  if (setenv(kProfileDirEnv, os::AppInfo::profileDir.c_str(), 1) != 0)
    throw plat::StdlibException("setenv(%s)", kProfileDirEnv);
  // The base comes first because the profile directory lies below it, or is the same directory
  // when no profile is chosen.
  plat::mkDir(os::AppInfo::userBaseDir.c_str(), true, true);
  plat::mkDirRecursive(os::AppInfo::profileDir.c_str(), true, true);
  plat::mkDirRecursive(os::AppInfo::userConfigDir.c_str(), true, true);
}

void initTranslationPath() {
  std::vector<plat::String> dirs;
  dirs.push_back(plat::String(os::AppInfo::userBaseDir));
  dirs.push_back(plat::String(os::AppInfo::systemConfigDir));
  dirs.push_back(os::getModulePathCompDir());
  loc::Localize::instance()->setDirs(dirs);
}

void initVersionInfo(const char* docVersion) {
  ktutil::VersionInfo& info = ktutil::VersionInfo::get();
  if (info.version.isNull()) info.version = plat::String(kDefaultVersion);
  // Must follow the line above: with neither version set, both become "0.1". Only null is
  // replaced; an empty build version stays empty.
  if (info.buildVersion.isNull()) info.buildVersion = plat::String(info.version);
  static std::unique_ptr<VersionInfoUpdater> updater;
  // One updater serves the whole process. A later call keeps the first one, and its docVersion has
  // no effect.
  if (!updater) updater.reset(new VersionInfoUpdater(docVersion));
}

void initLogging(const char* logSpec, const char* logDir, const char* logFile,
                 bool enableFileDest) {
  // Reached without the variable when initUserDirs has not run. The user base then serves as the
  // profile directory, but it is not created here.
  if (!getenv(kProfileDirEnv)) {
    plat::String base = expanded(kUserBase);
    if (setenv(kProfileDirEnv, base.c_str(), 1) != 0)
      throw plat::StdlibException("setenv(%s)", kProfileDirEnv);
  }
  plat::Configuration* global = plat::Configuration::global();
  const char* app = os::AppInfo::getApp(false);
  // kUserLogDir is stored with "$HOME" still in it; a caller's logDir wins over both defaults.
  global->set("LogDir",
              logDir                ? logDir
              : effectiveUid() == 0 ? kRootLogDir
                                    : kUserLogDir,
              kDefaultPriority);
  plat::DString defaultFile("%s.log", app);
  global->set("LogFile", logFile ? logFile : defaultFile.c_str(), kDefaultPriority);
  plat::LogDestFile::createStderrDest(app);
  plat::LogDestFile::createFileDest(app, enableFileDest);
  // Set after the destinations have been created, since the specification refers to them by name,
  // as "*:stderr:10" does.
  global->set(kLogParam, logSpec ? logSpec : kDefaultLog, kDefaultPriority);
  // Comes last, so that an exception in an earlier step still lets sayMessagesKeptBeforeLogging do
  // its work.
  loggingInstalled = true;
}

void readConfigFiles(plat::Configuration* conf) { configStore().read(true, conf); }

void sayMessagesKeptBeforeLogging() {
  if (!loggingInstalled) logToStderrAfterEarlyFailure(nullptr);
}

void init(const char* programPath, const char* appName, const char* displayNameKey,
          const char* logSpec, bool enableFileLog, bool readConfig) {
  try {
    initAppInfo(programPath, appName, displayNameKey);
    initUserDirs();
    initTranslationPath();
    initVersionInfo(nullptr);
  } catch (const plat::Exception&) {
    logToStderrAfterEarlyFailure(logSpec);
    throw;
  }
  // The file destination starts disabled and is enabled only at the end, once the configuration
  // files have had their chance to change LogDir and LogFile.
  initLogging(logSpec, nullptr, nullptr, false);
  plat::Configuration::global()->set(kProductUriParam, kProductUri, kDefaultPriority);
  if (readConfig) readConfigFiles(plat::Configuration::global());
  if (enableFileLog) plat::LogDestFile::enableFileDest(true);
}

}  // namespace product
