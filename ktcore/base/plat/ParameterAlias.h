// Alternative names for parameters.
#ifndef PLAT_PARAMETERALIAS_H
#define PLAT_PARAMETERALIAS_H

#include <vector>

#include "plat/ConfigMap.h"
#include "plat/String.h"

namespace plat {

class ConfigParameter;
class Configuration;

// An alternative name standing for one or more parameters.
class ParameterAlias {
public:
  // Registered under alias in conf ("Global" when null), for target's name.
  ParameterAlias(const char* alias, ConfigParameter* target, Configuration* conf);
  // Up to three target names (null ones skipped); register with addAlias.
  explicit ParameterAlias(const char* t1 = nullptr, const char* t2 = nullptr,
                          const char* t3 = nullptr);
  virtual ~ParameterAlias();
  ParameterAlias(const ParameterAlias&) = delete;
  ParameterAlias& operator=(const ParameterAlias&) = delete;

  // Every target's entry of out receives value.
  virtual bool expand(const char* name, const char* value, ConfigMap& out);

  void addTarget(const char* name);
  const std::vector<String>& getTargets() const { return targets_; }

private:
  std::vector<String> targets_;
};

}  // namespace plat

#endif
