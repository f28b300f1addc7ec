/*
 * Detaches a dying receiver from each parameter that still lists it.
 */
#include "plat/ParameterChangedCallback.h"

#include "plat/ConfigParameter.h"

namespace plat {

ParameterChangedCallback::~ParameterChangedCallback() {
  for (ConfigParameter* p : observed_) p->detachCallback(this);
}

}  // namespace plat
