// A parameter holding UTF-8 text.
#ifndef PLAT_STRINGPARAMETER_H
#define PLAT_STRINGPARAMETER_H

#include "plat/TypedParameter.h"

namespace plat {

// Any valid UTF-8 text; invalid text throws plat::BadUtf8.
class StringParameter : public TypedParameter<String> {
public:
  StringParameter(const char* name, const char* desc, const char* def, bool advanced = false,
                  Configuration* conf = nullptr, const char* flags = nullptr);
  StringParameter(const char* name, LocDesc locDesc, const char* def, bool advanced = false,
                  Configuration* conf = nullptr, const char* flags = nullptr);
  ~StringParameter() override;

  bool setParam(const char* text, int priority) override;
  const char* getTypeName() const override { return "string"; }
  ConfigParameter* clone(Configuration* conf) const override;

  // The value in force; valid until the parameter changes.
  const char* getValue() const { return inForce().c_str(); }
  static String valueToString(const String& v) { return v; }

protected:
  StringParameter(const StringParameter& other, Configuration* conf);
  String valueText(const String& v) const override { return v; }
};

}  // namespace plat

#endif
