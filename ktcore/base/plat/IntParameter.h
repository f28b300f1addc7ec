// A parameter holding an integer within bounds.
#ifndef PLAT_INTPARAMETER_H
#define PLAT_INTPARAMETER_H

#include <climits>

#include "plat/TypedParameter.h"

namespace plat {

// A whole integer within min..max (both inclusive); text as strtol base 0.
class IntParameter : public TypedParameter<int> {
public:
  IntParameter(const char* name, const char* desc, int def, bool advanced = false,
               Configuration* conf = nullptr, int min = INT_MIN, int max = INT_MAX,
               const char* flags = nullptr);
  IntParameter(const char* name, LocDesc locDesc, int def, bool advanced = false,
               Configuration* conf = nullptr, int min = INT_MIN, int max = INT_MAX,
               const char* flags = nullptr);
  ~IntParameter() override;

  bool setParam(const char* text, int priority) override;
  bool setParamInt(int value, int priority) override { return setValueChecked(value, priority); }
  int getValueInt() const override { return getValue(); }
  const char* getTypeName() const override { return "int"; }
  ConfigParameter* clone(Configuration* conf) const override;

  int getValue() const { return inForce(); }
  // The typed store when min <= v <= max, else false.
  bool setValueChecked(int v, int priority);
  int getMin() const { return min_; }
  int getMax() const { return max_; }

  String valueToString(int v) const { return intToString(v); }

protected:
  IntParameter(const IntParameter& other, Configuration* conf);
  String valueText(const int& v) const override { return intToString(v); }

  int min_;
  int max_;
};

}  // namespace plat

#endif
