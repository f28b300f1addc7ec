/*
 * Keeps the application's names and configuration paths in static strings shared by the whole
 * process. The setters fill the names, the getters return pointers to the stored text, and
 * setConfigPaths derives the directories from two base paths and the environment. A null string
 * means unset, which the getters turn into "" or an assertion. Nothing here takes a lock, so the
 * fields must be filled before other threads read them.
 */
#include "os/AppInfo.h"

#include <cstdlib>
#include <cstring>

#include "loc/Localize.h"
#include "plat/Assert.h"

namespace os {

plat::String AppInfo::systemConfigDir;
plat::String AppInfo::userBaseDir;
plat::String AppInfo::profileDir;
plat::String AppInfo::configProfileDir;
plat::String AppInfo::userConfigDir;
plat::String AppInfo::userConfigFile;

plat::String AppInfo::app_;
plat::String AppInfo::company_;
plat::String AppInfo::pathComp_;
plat::String AppInfo::displayName_;
plat::String AppInfo::group_;
const char* AppInfo::displayNameKey_ = nullptr;
plat::DString AppInfo::displayNameStripped_;

namespace {

const char kRegisteredSign[] = "\xC2\xAE";
const char kProfilesDir[] = "%s/profiles";
const char kProfilePath[] = "%s/%s";
const char kConfigDir[] = "%s/config.d";
const char kProfileEnv[] = "WYX_PROFILE";
const char kConfigProfileEnv[] = "WYX_CONFIG_PROFILE";
const char kPathSep = '/';
const char kUnsafeReplacement = '-';
const unsigned char kFirstPrintable = 32;
const unsigned char kDel = 127;

// Replaces bytes in place, so the length stays the same: "a/b" becomes "a-b". The bytes are read
// as unsigned, since a signed char would make UTF-8 bytes above 127 negative and thus smaller than
// kFirstPrintable.
void makeSafePathComponent(char* s) {
  for (unsigned char* p = (unsigned char*)s; *p; p++)
    if (*p < kFirstPrintable || *p == kDel || *p == kPathSep) *p = kUnsafeReplacement;
}

}  // namespace

// When both nameKey and name are given, the key wins, because getDisplayName tests it first.
void AppInfo::set(const char* appName, const char* companyName, const char* pathComponent,
                  const char* nameKey, const char* name) {
  setApp(appName);
  company_.assign(companyName);
  pathComp_.assign(pathComponent);
  displayNameKey_ = nameKey;
  displayName_.assign(name);
}

void AppInfo::setApp(const char* a) {
  PLAT_ASSERT(a);
  app_.assign(a);
}

void AppInfo::setGroup(const char* g) {
  PLAT_ASSERT(g);
  group_.assign(g);
}

void AppInfo::setDisplayName(const char* name) {
  displayName_.assign(name);
  // Without this reset getDisplayName would go on returning the key's translation and ignore the
  // new name.
  displayNameKey_ = nullptr;
}

const char* AppInfo::getApp(bool emptyIfUnset) {
  const char* app = app_.get();
  PLAT_ASSERT(emptyIfUnset || app);
  return app ? app : "";
}

const char* AppInfo::getGroup(bool emptyIfUnset) {
  const char* group = group_.get();
  PLAT_ASSERT(emptyIfUnset || group);
  return group ? group : "";
}

const char* AppInfo::getCompany(bool emptyIfUnset) {
  const char* company = company_.get();
  PLAT_ASSERT(emptyIfUnset || company);
  return company ? company : "";
}

const char* AppInfo::getPathComp(bool emptyIfUnset) {
  const char* pathComp = pathComp_.get();
  PLAT_ASSERT(emptyIfUnset || pathComp);
  return pathComp ? pathComp : "";
}

const char* AppInfo::getDisplayName(bool emptyIfUnset) {
  if (displayNameKey_) return loc::translate(displayNameKey_, __FILE__, __LINE__, false);
  if (!displayName_.isNull()) return displayName_.c_str();
  // Only this last fallback looks at emptyIfUnset; a key or a fixed name is returned before any
  // assertion can fire.
  return getApp(emptyIfUnset);
}

const char* AppInfo::getDisplayNameStripped(bool emptyIfUnset) {
  // The text is appended below, so the previous result has to go first. Rebuilding it on each call
  // also picks up a changed name or key.
  displayNameStripped_.clear();
  displayNameStripped_.appendReplacing(getDisplayName(emptyIfUnset), kRegisteredSign, nullptr);
  return displayNameStripped_.c_str();
}

bool AppInfo::isSet() { return !app_.isNull(); }

// The group and the display name are not required; the latter can fall back to the application
// name.
bool AppInfo::isComplete() { return !app_.isNull() && !company_.isNull() && !pathComp_.isNull(); }

plat::String AppInfo::profileDirFor(const char* baseDir, const char* envVar, const char* fallback) {
  const char* value = getenv(envVar);
  if (!value || !*value) return plat::String(fallback);
  plat::String safe;
  // Works on a duplicate, because the string from getenv is the environment's own storage and the
  // replacement below would change the variable itself.
  safe.adopt(plat::strDup(value));
  makeSafePathComponent(safe.buf);
  plat::DString profiles(kProfilesDir, baseDir);
  plat::DString dir(kProfilePath, profiles.c_str(), safe.c_str());
  return dir.takeString();
}

// The order matters, as each path builds on earlier ones and configProfileDir falls back to
// profileDir. With userBase "/u", WYX_PROFILE "dev", the other variable unset and the application
// "x", both profile directories are "/u/profiles/dev" and the file is
// "/u/profiles/dev/config.d/x". Setting WYX_CONFIG_PROFILE to "ci" moves only the configuration,
// to "/u/profiles/ci/config.d/x".
void AppInfo::setConfigPaths(const char* systemDir, const char* userBase) {
  systemConfigDir.assign(systemDir);
  userBaseDir.assign(userBase);
  profileDir = profileDirFor(userBase, kProfileEnv, userBase);
  configProfileDir = profileDirFor(userBase, kConfigProfileEnv, profileDir.c_str());
  userConfigDir = plat::DString(kConfigDir, configProfileDir.c_str()).takeString();
  plat::DString file(kProfilePath, userConfigDir.c_str(), getApp(false));
  userConfigFile = file.takeString();
}

}  // namespace os
