/*
 * Keeps a choice from a fixed list of names as an integer index on top of IntParameter. Text is
 * looked up by indexOf and passed on as a number, and intToString turns an index back into its
 * name. The list must end with a null pointer, where searching, counting and freeing stop.
 */
#include "plat/EnumParameter.h"

#include <strings.h>

namespace plat {

int EnumParameter::indexOf(const char* name, const char* const* names, int def) {
  if (!name || !names) return def;
  for (int i = 0; names[i]; ++i) {
    if (strcasecmp(names[i], name) == 0) return i;
  }
  // The constructors pass 0, so an unknown default name selects the first entry; setParam passes
  // -1 to detect a miss.
  return def;
}

int EnumParameter::maxIndex(const char* const* names) {
  int n = 0;
  while (names && names[n]) ++n;
  // Three names give 2; a null or empty list gives -1.
  return n - 1;
}

EnumParameter::EnumParameter(const char* name, const char* desc, const char* defaultName,
                             const char* const* names, bool advanced, Configuration* conf,
                             const char* flags)
    : IntParameter(name, desc, indexOf(defaultName, names, 0), advanced, conf, 0, maxIndex(names),
                   flags),
      names_(names) {}

EnumParameter::EnumParameter(const char* name, LocDesc locDesc, const char* defaultName,
                             const char* const* names, bool advanced, Configuration* conf,
                             const char* flags)
    : IntParameter(name, locDesc, indexOf(defaultName, names, 0), advanced, conf, 0,
                   maxIndex(names), flags),
      names_(names) {}

EnumParameter::EnumParameter(const EnumParameter& other, Configuration* conf)
    : IntParameter(other, conf),
      names_(other.ownsStrings() ? dupNames(other.names_) : other.names_) {}

EnumParameter::~EnumParameter() {
  if (!ownsStrings()) return;
  for (int i = 0; names_[i]; ++i) delete[] names_[i];
  delete[] names_;
}

const char** EnumParameter::dupNames(const char* const* names) {
  int n = maxIndex(names) + 1;
  const char** copy = new const char*[n + 1];
  for (int i = 0; i < n; ++i) copy[i] = strDup(names[i]);
  copy[n] = nullptr;
  return copy;
}

ConfigParameter* EnumParameter::clone(Configuration* conf) const {
  return new EnumParameter(*this, conf);
}

bool EnumParameter::setParam(const char* text, int priority) {
  if (!text) return false;
  int i = indexOf(text, names_, -1);
  // An unknown name is refused before the stored value is touched.
  if (i < 0) return false;
  return setParamInt(i, priority);
}

String EnumParameter::intToString(int value) const {
  // With an empty list max_ is -1, so names_ is not indexed.
  if (value < 0 || value > max_) return String();
  return String(names_[value]);
}

}  // namespace plat
