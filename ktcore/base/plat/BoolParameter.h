// A parameter holding a truth value.
#ifndef PLAT_BOOLPARAMETER_H
#define PLAT_BOOLPARAMETER_H

#include "plat/TypedParameter.h"

namespace plat {

// Accepts no text, "1"/"0" and on/off, true/false, yes/no in any case.
class BoolParameter : public TypedParameter<bool> {
public:
  // The base constructor links the new parameter into conf, so it can be found by name as soon as
  // it exists.
  BoolParameter(const char* name, const char* desc, bool def, bool advanced = false,
                Configuration* conf = nullptr, const char* flags = nullptr);
  BoolParameter(const char* name, LocDesc locDesc, bool def, bool advanced = false,
                Configuration* conf = nullptr, const char* flags = nullptr);
  ~BoolParameter() override;

  bool setParam(const char* text, int priority) override;
  bool setParamInt(int value, int priority) override;
  // Overrides the base answer, which is 0 whatever the value.
  int getValueInt() const override { return getValue() ? 1 : 0; }
  const char* getTypeName() const override { return "bool"; }
  ConfigParameter* clone(Configuration* conf) const override;

  bool getValue() const { return inForce(); }
  // The qualified call is needed: an unqualified setValue would find this method again and recurse
  // without end.
  bool setValue(bool v, int priority) { return TypedParameter<bool>::setValue(v, priority); }

  static String valueToString(bool v);

protected:
  String valueText(const bool& v) const override { return valueToString(v); }

private:
  // The base copy takes name, descriptions and flags but no values, and links the new parameter
  // into conf.
  BoolParameter(const BoolParameter& other, Configuration* conf);
};

}  // namespace plat

#endif
