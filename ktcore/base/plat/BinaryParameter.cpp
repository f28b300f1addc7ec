/*
 * Implements a parameter whose value is a byte buffer. Raw bytes enter through the constructors
 * and setData, hex text through setParam, and both setters end in setValue with a priority.
 * getData hands out a copy of the value in force.
 */
#include "plat/BinaryParameter.h"

#include "plat/hex.h"

namespace plat {

// A null pointer or a length of zero or less gives an empty buffer, not an error.
MBuf<unsigned char> BinaryParameter::bufOf(int length, const unsigned char* data) {
  MBuf<unsigned char> buf;
  if (length > 0 && data) buf.assign(Buf(data, length), 0);
  return buf;
}

BinaryParameter::BinaryParameter(const char* name, const char* desc, int length,
                                 const unsigned char* data, bool advanced, Configuration* conf,
                                 const char* flags)
    : TypedParameter<MBuf<unsigned char> >(name, desc, nullptr, advanced, conf,
                                           bufOf(length, data)) {
  addFlags(flags);
}

BinaryParameter::BinaryParameter(const char* name, LocDesc locDesc, int length,
                                 const unsigned char* data, bool advanced, Configuration* conf,
                                 const char* flags)
    : TypedParameter<MBuf<unsigned char> >(name, nullptr, locDesc.key, advanced, conf,
                                           bufOf(length, data)) {
  addFlags(flags);
}

BinaryParameter::BinaryParameter(const BinaryParameter& other, Configuration* conf)
    : TypedParameter<MBuf<unsigned char> >(other, conf) {}

BinaryParameter::~BinaryParameter() {}

ConfigParameter* BinaryParameter::clone(Configuration* conf) const {
  return new BinaryParameter(*this, conf);
}

String BinaryParameter::valueToString(const MBuf<unsigned char>& v) {
  return binToHex(v.size, v.data);
}

void BinaryParameter::getData(MBuf<unsigned char>& out) const {
  const MBuf<unsigned char>& v = inForce();
  // The old contents are cleared under out's previous wipe flag; the new flag is in place before
  // the bytes are copied.
  out.clear();
  out.secure = v.secure;
  out.assign(v.view(), 0);
}

bool BinaryParameter::setData(int length, const unsigned char* data, int priority) {
  return setValue(bufOf(length, data), priority);
}

bool BinaryParameter::setParam(const char* text, int priority) {
  if (!text) return false;
  MBuf<unsigned char> bytes;
  // Null or malformed text returns false and leaves the value untouched.
  if (!hexToBytes(text, bytes)) return false;
  // setValue keeps the buffer's wipe flag, so a value set from text is stored without one.
  bytes.secure = false;
  return setValue(bytes, priority);
}

}  // namespace plat
