// Where the configuration files are and how they are applied: files grouped
// by level, each level stored at the priority of the same number.
#ifndef KTUTIL_CONFIGSTORE_H
#define KTUTIL_CONFIGSTORE_H

namespace plat {
class ConfigParameter;
class Configuration;
}  // namespace plat

namespace ktutil {

class ConfigStore {
public:
  static const int PreferenceLevel = 10;
  static const int PolicyLevel = 30;

  virtual ~ConfigStore() {}
  // conf null: "Global" (for every operation taking one).
  virtual void read(bool withPolicy, plat::Configuration* conf) = 0;
  virtual void readLevel(int level, plat::Configuration* conf) = 0;
  virtual void readPolicy(plat::Configuration* conf) = 0;
  // Merges the values of conf that differ from reference into the user's file.
  virtual void save(plat::Configuration& conf, const plat::Configuration& reference) = 0;
  virtual void setParam(plat::ConfigParameter* param) = 0;
  virtual void removeParam(plat::ConfigParameter* param) = 0;
  virtual bool userFileExists() = 0;
};

}  // namespace ktutil

#endif
