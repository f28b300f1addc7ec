// The interface of a receiver told of parameter changes.
#ifndef PLAT_PARAMETERCHANGEDCALLBACK_H
#define PLAT_PARAMETERCHANGEDCALLBACK_H

#include <vector>

namespace plat {

class ConfigParameter;

// Told of every value stored in or removed from the parameters it is
// registered on (ConfigParameter::addCallback). Registration is two-way, so
// whichever of receiver and parameter goes first, the other never touches it.
class ParameterChangedCallback {
public:
  ParameterChangedCallback() {}
  virtual ~ParameterChangedCallback();
  ParameterChangedCallback(const ParameterChangedCallback&) = delete;
  ParameterChangedCallback& operator=(const ParameterChangedCallback&) = delete;

  // priority: the priority whose value was stored or removed.
  virtual void parameterChanged(ConfigParameter* param, int priority) = 0;

private:
  friend class ConfigParameter;
  std::vector<ConfigParameter*> observed_;
};

}  // namespace plat

#endif
