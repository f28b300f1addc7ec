/*
 * Fans one value out to a list of target parameter names. Targets come from the constructors or
 * from addTarget, and expand later writes the value under each name into the caller's map.
 */
#include "plat/ParameterAlias.h"

#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"

namespace plat {

ParameterAlias::ParameterAlias(const char* alias, ConfigParameter* target, Configuration* conf) {
  // Only the target's name is kept, so expand needs no live parameter.
  targets_.push_back(String(target->getName()));
  (conf ? conf : Configuration::global())->addAlias(alias, this);
}

ParameterAlias::ParameterAlias(const char* t1, const char* t2, const char* t3) {
  for (const char* t : {t1, t2, t3}) {
    if (t) addTarget(t);
  }
}

ParameterAlias::~ParameterAlias() {}

void ParameterAlias::addTarget(const char* name) { targets_.push_back(String(name)); }

bool ParameterAlias::expand(const char*, const char* value, ConfigMap& out) {
  for (const String& target : targets_) {
    auto it = out.find(target);
    if (it == out.end())
      out.emplace(target, String(value));
    else if (it->second != String(value))
      it->second = String(value);
  }
  return true;
}

}  // namespace plat
