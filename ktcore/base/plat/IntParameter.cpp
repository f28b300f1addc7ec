/*
 * Keeps an integer setting within inclusive bounds. Text enters through setParam, which parses it
 * and hands the number to setValueChecked; that passes it to the typed store only when it is in
 * range, so a refused value never reaches the store. A clone carries the same bounds.
 */
#include "plat/IntParameter.h"

#include "plat/num.h"

namespace plat {

IntParameter::IntParameter(const char* name, const char* desc, int def, bool advanced,
                           Configuration* conf, int min, int max, const char* flags)
    : TypedParameter<int>(name, desc, nullptr, advanced, conf, def), min_(min), max_(max) {
  addFlags(flags);
}

IntParameter::IntParameter(const char* name, LocDesc locDesc, int def, bool advanced,
                           Configuration* conf, int min, int max, const char* flags)
    : TypedParameter<int>(name, nullptr, locDesc.key, advanced, conf, def), min_(min), max_(max) {
  addFlags(flags);
}

IntParameter::IntParameter(const IntParameter& other, Configuration* conf)
    : TypedParameter<int>(other, conf), min_(other.min_), max_(other.max_) {}

IntParameter::~IntParameter() {}

ConfigParameter* IntParameter::clone(Configuration* conf) const {
  return new IntParameter(*this, conf);
}

bool IntParameter::setValueChecked(int v, int priority) {
  if (v < min_ || v > max_) return false;
  return setValue(v, priority);
}

bool IntParameter::setParam(const char* text, int priority) {
  if (!text) return false;
  const char* pos = text;
  int v;
  // The whole text must be used up: "12x" stops at 'x' and is refused, while "0x10" gives 16.
  if (!parseInt(&v, &pos, 0) || *pos != '\0') return false;
  return setValueChecked(v, priority);
}

}  // namespace plat
