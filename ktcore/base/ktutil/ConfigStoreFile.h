// The configuration store over key=value files: "config.d" and the user's
// directory at the preference level, "policy.d" at the policy level, below
// the executable's own configuration folder and the system directory.
#ifndef KTUTIL_CONFIGSTOREFILE_H
#define KTUTIL_CONFIGSTOREFILE_H

#include <map>
#include <vector>

#include "ktutil/ConfigStore.h"
#include "plat/String.h"

namespace ktutil {

class ConfigStoreFile : public ConfigStore {
public:
  // The lists come from os::AppInfo and the executable's directory as they
  // are now; the application name and path component must be set.
  ConfigStoreFile();
  ~ConfigStoreFile() override;

  void addDir(int level, const char* dir, bool withCustom);

  void read(bool withPolicy, plat::Configuration* conf) override;
  // A missing file or directory is skipped; any other failure stops the
  // level with plat::Exception "Error reading <path>: <message>".
  void readLevel(int level, plat::Configuration* conf) override;
  void readPolicy(plat::Configuration* conf) override;
  void save(plat::Configuration& conf, const plat::Configuration& reference) override;
  void setParam(plat::ConfigParameter* param) override;
  void removeParam(plat::ConfigParameter* param) override;
  bool userFileExists() override;

  // The files of a level, in reading order.
  const std::vector<plat::String>& files(int level);

private:
  std::map<int, std::vector<plat::String> > files_;
};

}  // namespace ktutil

#endif
