// A parameter holding one name of a fixed list.
#ifndef PLAT_ENUMPARAMETER_H
#define PLAT_ENUMPARAMETER_H

#include "plat/IntParameter.h"

namespace plat {

// An index into a null-terminated list of names; set by name, any case.
class EnumParameter : public IntParameter {
public:
  EnumParameter(const char* name, const char* desc, const char* defaultName,
                const char* const* names, bool advanced = false, Configuration* conf = nullptr,
                const char* flags = nullptr);
  EnumParameter(const char* name, LocDesc locDesc, const char* defaultName,
                const char* const* names, bool advanced = false, Configuration* conf = nullptr,
                const char* flags = nullptr);
  ~EnumParameter() override;

  bool setParam(const char* text, int priority) override;
  const char* getTypeName() const override { return "enum"; }
  ConfigParameter* clone(Configuration* conf) const override;
  String intToString(int value) const override;

  // The name of the value in force.
  const char* getValueName() const { return names_[getValue()]; }
  const char* const* getNames() const { return names_; }

  // Index of the first name equal without regard to case, else def.
  static int indexOf(const char* name, const char* const* names, int def);
  static int maxIndex(const char* const* names);

private:
  EnumParameter(const EnumParameter& other, Configuration* conf);
  static const char** dupNames(const char* const* names);

  const char* const* names_;
};

}  // namespace plat

#endif
