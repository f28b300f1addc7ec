/*
 * Gives a text parameter its two ways of construction, its clone and its parsing. setParam refuses
 * null, checks the encoding and then hands an owned copy to the base class's setValue.
 */
#include "plat/StringParameter.h"

#include "plat/Assert.h"
#include "plat/BadUtf8.h"
#include "plat/utf8.h"

namespace plat {

namespace {

void checkDefault(const char* v, const char* name) {
  PLAT_ASSERT_MSG(v, "Default value <null> for %s not allowed", name);
}

}  // namespace

StringParameter::StringParameter(const char* name, const char* desc, const char* def, bool advanced,
                                 Configuration* conf, const char* flags)
    : TypedParameter<String>(name, desc, nullptr, advanced, conf, String(def)) {
  // The base is already built by now; String accepts a null default, so it takes this check to
  // catch one.
  checkDefault(def, name);
  addFlags(flags);
}

StringParameter::StringParameter(const char* name, LocDesc locDesc, const char* def, bool advanced,
                                 Configuration* conf, const char* flags)
    : TypedParameter<String>(name, nullptr, locDesc.key, advanced, conf, String(def)) {
  checkDefault(def, name);
  addFlags(flags);
}

StringParameter::StringParameter(const StringParameter& other, Configuration* conf)
    : TypedParameter<String>(other, conf) {}

StringParameter::~StringParameter() {}

ConfigParameter* StringParameter::clone(Configuration* conf) const {
  return new StringParameter(*this, conf);
}

bool StringParameter::setParam(const char* text, int priority) {
  if (!text) return false;
  // Null returns false but malformed text throws, and both happen before the value in force is
  // touched.
  if (!isValidUtf8(text)) throw BadUtf8(0, "Bad UTF-8 string for %s", getName());
  return setValue(String(text), priority);
}

}  // namespace plat
