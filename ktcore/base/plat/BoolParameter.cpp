/*
 * Implements an on/off parameter set from text or from an integer. Both routes end in setValue
 * with a priority, and text that is not recognised is logged and changes nothing.
 */
#include "plat/BoolParameter.h"

#include <strings.h>

#include "plat/LogSrc.h"

namespace plat {

namespace {

const char* const kTrueWords[] = {"on", "true", "yes"};
const char* const kFalseWords[] = {"off", "false", "no"};

// Ignores case. The reference to an array of three ties both word lists to that length, so adding
// a word means changing this signature too.
bool isWord(const char* text, const char* const (&words)[3]) {
  for (const char* w : words) {
    if (strcasecmp(text, w) == 0) return true;
  }
  return false;
}

}  // namespace

BoolParameter::BoolParameter(const char* name, const char* desc, bool def, bool advanced,
                             Configuration* conf, const char* flags)
    : TypedParameter<bool>(name, desc, nullptr, advanced, conf, def) {
  addFlags(flags);
}

BoolParameter::BoolParameter(const char* name, LocDesc locDesc, bool def, bool advanced,
                             Configuration* conf, const char* flags)
    : TypedParameter<bool>(name, nullptr, locDesc.key, advanced, conf, def) {
  addFlags(flags);
}

BoolParameter::BoolParameter(const BoolParameter& other, Configuration* conf)
    : TypedParameter<bool>(other, conf) {}

BoolParameter::~BoolParameter() {}

ConfigParameter* BoolParameter::clone(Configuration* conf) const {
  return new BoolParameter(*this, conf);
}

// Gives "1" or "0", which setParam reads back as the same value.
String BoolParameter::valueToString(bool v) { return String(v ? "1" : "0"); }

bool BoolParameter::setParam(const char* text, int priority) {
  // No text switches the setting on: "-Name" on the command line.
  if (!text || !*text || strcmp(text, "1") == 0 || isWord(text, kTrueWords))
    return setValue(true, priority);
  // "No" gives false, while "2" matches neither list and is refused.
  if (strcmp(text, "0") == 0 || isWord(text, kFalseWords)) return setValue(false, priority);
  log().error("%sBool parameter %s: invalid value '%s'", originPrefix(), getName(), text);
  return false;
}

// Unlike text, any nonzero number counts as true, so 2 is accepted here.
bool BoolParameter::setParamInt(int value, int priority) { return setValue(value != 0, priority); }

}  // namespace plat
