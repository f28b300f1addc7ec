/*
 * Stores a 64-bit integer as prefixed hexadecimal text in a string-valued parameter. Integers go
 * through toText before they reach the base class, text given to setParam is checked and either
 * stored as it is or converted first, and getValue decodes the stored text again on each call.
 */
#include "plat/S64Parameter.h"

#include <cstdio>
#include <cstring>

#include "plat/hex.h"

namespace plat {

namespace {

const char kPrefix[] = "int64:";
const int kPrefixLen = sizeof(kPrefix) - 1;
const int kDigits = 16;
const int kValueBytes = 8;

// The 16 digits after the prefix, or false when one is not hexadecimal.
bool decodeDigits(const char* digits, uint64_t* out) {
  unsigned acc = 0;
  uint64_t v = 0;
  for (int i = 0; i < kDigits; ++i) {
    acc = 0;
    if (!hexAccumulate(digits[i], &acc)) return false;
    v = (v << 4) | acc;
  }
  *out = v;
  return true;
}

// The exact length guarantees decodeDigits its 16 characters after the prefix.
bool isTextForm(const char* text) {
  return std::strlen(text) == size_t(kPrefixLen + kDigits) &&
         std::strncmp(text, kPrefix, kPrefixLen) == 0;
}

}  // namespace

S64Parameter::S64Parameter(const char* name, const char* desc, int64_t def, bool advanced,
                           Configuration* conf, const char* flags)
    : TypedParameter<String>(name, desc, nullptr, advanced, conf, toText(def)) {
  addFlags(flags);
}

S64Parameter::S64Parameter(const char* name, LocDesc locDesc, int64_t def, bool advanced,
                           Configuration* conf, const char* flags)
    : TypedParameter<String>(name, nullptr, locDesc.key, advanced, conf, toText(def)) {
  addFlags(flags);
}

S64Parameter::S64Parameter(const S64Parameter& other, Configuration* conf)
    : TypedParameter<String>(other, conf) {}

S64Parameter::~S64Parameter() {}

ConfigParameter* S64Parameter::clone(Configuration* conf) const {
  return new S64Parameter(*this, conf);
}

String S64Parameter::toText(int64_t v) {
  char buf[kPrefixLen + kDigits + 1];
  // The cast to unsigned gives negative values their two's complement digits: -1 becomes "int64:"
  // and sixteen f.
  std::snprintf(buf, sizeof(buf), "%s%016llx", kPrefix, (unsigned long long)(uint64_t)v);
  return String(buf);
}

bool S64Parameter::setValue(int64_t v, int priority) {
  return TypedParameter<String>::setValue(toText(v), priority);
}

int64_t S64Parameter::getValue() const {
  uint64_t v = 0;
  const char* text = inForce().c_str();
  // Null text, another shape or a bad digit all leave v at 0, as decodeDigits writes its result
  // only on success.
  if (text && isTextForm(text)) decodeDigits(text + kPrefixLen, &v);
  return int64_t(v);
}

bool S64Parameter::setParam(const char* text, int priority) {
  if (!text) return false;
  uint64_t v = 0;
  if (isTextForm(text)) {
    if (!decodeDigits(text + kPrefixLen, &v)) return false;
    return TypedParameter<String>::setValue(String(text), priority);
  }
  MBuf<unsigned char> bytes;
  if (!hexToBytes(text, bytes) || bytes.size != kValueBytes) return false;
  // Starts at the last byte, so the first one ends up lowest: 0100000000000000 gives 1.
  for (int i = kValueBytes - 1; i >= 0; --i) v = (v << 8) | bytes.data[i];
  return setValue(int64_t(v), priority);
}

}  // namespace plat
