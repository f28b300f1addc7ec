/*
 * Empties a variable by overwriting its value's first byte in place, and restores that byte only
 * while getenv still returns the same pointer.
 */
#include "os/HiddenEnvVar.h"

#include <cstdlib>

namespace os {

HiddenEnvVar::HiddenEnvVar(const char* name) : name_(name), value_(getenv(name)), saved_('\0') {
  if (value_) {
    saved_ = *value_;
    *value_ = '\0';
  }
}

HiddenEnvVar::~HiddenEnvVar() {
  if (value_ && getenv(name_) == value_) *value_ = saved_;
}

}  // namespace os
