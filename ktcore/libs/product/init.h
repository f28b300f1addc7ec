// Product initialisation: identity, user directories, translation directories,
// version and about texts, logging defaults and the configuration files.
#ifndef PRODUCT_INIT_H
#define PRODUCT_INIT_H

#include <sys/types.h>

namespace plat {
class Configuration;
}

namespace product {

// The whole start-up sequence below, in order; every failure is a plat::Exception.
void init(const char* programPath, const char* appName, const char* displayNameKey,
          const char* logSpec, bool enableFileLog, bool readConfig);

// Sets the identity and HOME (from the account database when unset or when
// running as root), and checks the bundle's information file before Foundation
// reads it (os::checkBundleInfo); throws "Error: could not find program
// executable".
void initAppInfo(const char* programPath, const char* appName, const char* displayNameKey);
// Computes the user base, profile and configuration directories, exports
// WYX_PROFILE_DIR and creates them owner-only.
void initUserDirs();
void initTranslationPath();
// Defaults for the versions; the texts follow Locale from then on.
void initVersionInfo(const char* docVersion);
void initLogging(const char* logSpec, const char* logDir, const char* logFile, bool enableFileDest);
// Level 10, then the policy level; null is the global configuration.
void readConfigFiles(plat::Configuration* conf);
// For a start that ends before init installed the logging defaults (on an
// exception that nothing catches): the messages kept in memory until then go
// to standard error, as after an early failure init reports. Nothing after.
void sayMessagesKeptBeforeLogging();

// Seams for tests: the effective user id start-up acts for (null: geteuid), and
// a directory that replaces the system configuration directory (null: the fixed
// one; may be set from a static initialiser).
void setEffectiveUidSource(uid_t (*source)());
void setSystemConfigDirOverride(const char* dir);

}  // namespace product

#endif
