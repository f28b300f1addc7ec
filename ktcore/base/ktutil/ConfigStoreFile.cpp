#include "ktutil/ConfigStoreFile.h"

#include <cerrno>

#include "os/AppInfo.h"
#include "os/executable.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/FileConfig.h"
#include "plat/fileOps.h"

namespace ktutil {

namespace {

const char kConfigDir[] = "config.d";
const char kPolicyDir[] = "policy.d";

plat::Configuration& orGlobal(plat::Configuration* conf) {
  return conf ? *conf : *plat::Configuration::global();
}

bool isMissing(const plat::SystemException& e) { return e.err == ENOENT || e.err == ENOTDIR; }

}  // namespace

ConfigStoreFile::ConfigStoreFile() {
  plat::String moduleDir = os::getModuleDir();
  if (!moduleDir.empty()) {
    plat::DString own("%s/%s", moduleDir.c_str(), os::AppInfo::getPathComp(false));
    addDir(PreferenceLevel, plat::DString("%s/%s", own.c_str(), kConfigDir).c_str(), true);
    addDir(PolicyLevel, plat::DString("%s/%s", own.c_str(), kPolicyDir).c_str(), false);
  }
  // A directory that is not set adds no files: its entries would otherwise
  // name files at the root or relative to the working directory.
  const plat::String& systemDir = os::AppInfo::systemConfigDir;
  if (!systemDir.empty())
    addDir(PreferenceLevel, plat::DString("%s/%s", systemDir.c_str(), kConfigDir).c_str(), true);
  if (!os::AppInfo::userConfigDir.empty())
    addDir(PreferenceLevel, os::AppInfo::userConfigDir.c_str(), false);
  if (!systemDir.empty())
    addDir(PolicyLevel, plat::DString("%s/%s", systemDir.c_str(), kPolicyDir).c_str(), false);
}

ConfigStoreFile::~ConfigStoreFile() {}

void ConfigStoreFile::addDir(int level, const char* dir, bool withCustom) {
  std::vector<plat::String>& list = files_[level];
  list.push_back(plat::DString::format("%s/common", dir));
  if (withCustom) list.push_back(plat::DString::format("%s/common.custom", dir));
  list.push_back(plat::DString::format("%s/%s", dir, os::AppInfo::getApp(false)));
}

const std::vector<plat::String>& ConfigStoreFile::files(int level) { return files_[level]; }

void ConfigStoreFile::read(bool withPolicy, plat::Configuration* conf) {
  readLevel(PreferenceLevel, conf);
  if (withPolicy) readPolicy(conf);
}

void ConfigStoreFile::readPolicy(plat::Configuration* conf) { readLevel(PolicyLevel, conf); }

void ConfigStoreFile::readLevel(int level, plat::Configuration* conf) {
  auto it = files_.find(level);
  if (it == files_.end()) return;
  plat::Configuration& target = orGlobal(conf);
  for (const plat::String& path : it->second) {
    try {
      // Most of the files searched do not exist: they are passed over without
      // the cost of an exception (one that vanishes before the open is below).
      plat::FileConfig::readIfPresent(target, path.c_str(), level);
    } catch (const plat::SystemException& e) {
      if (isMissing(e)) continue;
      throw plat::Exception(0, "Error reading %s: %s", path.c_str(), e.str());
    } catch (const plat::Exception& e) {
      // A folder, pipe, socket or device stops the level as an unreadable
      // file does (refused in the open, which never blocks): what it held
      // may be what the administrator relies on.
      throw plat::Exception(0, "Error reading %s: %s", path.c_str(), e.str());
    }
  }
}

void ConfigStoreFile::save(plat::Configuration& conf, const plat::Configuration& reference) {
  plat::FileConfig::saveChanges(conf, os::AppInfo::userConfigFile.c_str(), reference, 0);
}

void ConfigStoreFile::setParam(plat::ConfigParameter* param) {
  plat::FileConfig::setValue(os::AppInfo::userConfigFile.c_str(), param->getName(),
                             param->getValueStr().c_str(), 0);
}

void ConfigStoreFile::removeParam(plat::ConfigParameter* param) {
  plat::FileConfig::removeValue(os::AppInfo::userConfigFile.c_str(), param->getName(), 0);
}

bool ConfigStoreFile::userFileExists() {
  return plat::fileExists(os::AppInfo::userConfigFile.c_str());
}

}  // namespace ktutil
