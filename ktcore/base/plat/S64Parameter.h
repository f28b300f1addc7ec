// A parameter holding a signed 64-bit value.
#ifndef PLAT_S64PARAMETER_H
#define PLAT_S64PARAMETER_H

#include <cstdint>

#include "plat/TypedParameter.h"

namespace plat {

// A signed 64-bit value held as "int64:" and 16 hex digits, most significant
// first. Also accepts 16 plain hex digits, least significant byte first.
class S64Parameter : public TypedParameter<String> {
public:
  S64Parameter(const char* name, const char* desc, int64_t def, bool advanced = false,
               Configuration* conf = nullptr, const char* flags = nullptr);
  S64Parameter(const char* name, LocDesc locDesc, int64_t def, bool advanced = false,
               Configuration* conf = nullptr, const char* flags = nullptr);
  ~S64Parameter() override;

  bool setParam(const char* text, int priority) override;
  const char* getTypeName() const override { return "s64"; }
  ConfigParameter* clone(Configuration* conf) const override;

  int64_t getValue() const;
  bool setValue(int64_t v, int priority);
  static String toText(int64_t v);

protected:
  String valueText(const String& v) const override { return v; }

private:
  S64Parameter(const S64Parameter& other, Configuration* conf);
};

}  // namespace plat

#endif
