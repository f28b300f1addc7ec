// Process-wide identity of the running application and the configuration
// layout's paths. Filled once by product initialisation, read everywhere.
#ifndef OS_APPINFO_H
#define OS_APPINFO_H

#include "plat/DString.h"
#include "plat/String.h"

namespace os {

class AppInfo {
public:
  AppInfo() = delete;

  // displayNameKey is kept as a pointer (pass a literal); the texts are copied.
  static void set(const char* app, const char* company, const char* pathComp,
                  const char* displayNameKey, const char* displayName);
  static void setApp(const char* a);
  static void setGroup(const char* g);
  // Also clears the display-name key.
  static void setDisplayName(const char* name);

  // An unset field is "" with emptyIfUnset, a fatal assertion without.
  static const char* getApp(bool emptyIfUnset);
  static const char* getGroup(bool emptyIfUnset);
  static const char* getCompany(bool emptyIfUnset);
  static const char* getPathComp(bool emptyIfUnset);
  // The key's translation, else the fixed display name, else getApp.
  static const char* getDisplayName(bool emptyIfUnset);
  // getDisplayName without "\u00AE"; shared storage, valid until the next call.
  static const char* getDisplayNameStripped(bool emptyIfUnset);

  static bool isSet();
  static bool isComplete();

  // "<baseDir>/profiles/<value of envVar>" with control bytes, DEL and '/' of the
  // value made '-', when envVar is set and not empty; otherwise a copy of fallback.
  static plat::String profileDirFor(const char* baseDir, const char* envVar, const char* fallback);
  // Sets the six paths below in their order, from the two base directories and
  // the WYX_PROFILE / WYX_CONFIG_PROFILE variables. The application name must be set.
  static void setConfigPaths(const char* systemDir, const char* userBase);

  static plat::String systemConfigDir;
  static plat::String userBaseDir;
  static plat::String profileDir;
  static plat::String configProfileDir;
  static plat::String userConfigDir;
  static plat::String userConfigFile;

private:
  static plat::String app_;
  static plat::String company_;
  static plat::String pathComp_;
  static plat::String displayName_;
  static plat::String group_;
  static const char* displayNameKey_;
  static plat::DString displayNameStripped_;
};

}  // namespace os

#endif
