// A parameter holding bytes, written as hex digits.
#ifndef PLAT_BINARYPARAMETER_H
#define PLAT_BINARYPARAMETER_H

#include "plat/MBuf.h"
#include "plat/TypedParameter.h"

namespace plat {

// Bytes, given as an even number of hex digits. The change messages show
// "<binary>", never the bytes.
class BinaryParameter : public TypedParameter<MBuf<unsigned char> > {
public:
  BinaryParameter(const char* name, const char* desc, int length, const unsigned char* data,
                  bool advanced = false, Configuration* conf = nullptr,
                  const char* flags = nullptr);
  BinaryParameter(const char* name, LocDesc locDesc, int length, const unsigned char* data,
                  bool advanced = false, Configuration* conf = nullptr,
                  const char* flags = nullptr);
  ~BinaryParameter() override;

  bool setParam(const char* text, int priority) override;
  const char* getTypeName() const override { return "binary"; }
  ConfigParameter* clone(Configuration* conf) const override;

  // Copies the value in force, wipe flag included.
  virtual void getData(MBuf<unsigned char>& out) const;
  bool setData(int length, const unsigned char* data, int priority);
  // Stores a copy of buf with buf's wipe flag.
  bool setValue(const MBuf<unsigned char>& buf, int priority) {
    return TypedParameter<MBuf<unsigned char> >::setValue(buf, priority);
  }
  int getLength() const { return inForce().size; }

  static String valueToString(const MBuf<unsigned char>& v);

protected:
  String valueText(const MBuf<unsigned char>& v) const override { return valueToString(v); }
  String valueTextAt(const MBuf<unsigned char>&) const override { return String("<binary>"); }

private:
  BinaryParameter(const BinaryParameter& other, Configuration* conf);
  static MBuf<unsigned char> bufOf(int length, const unsigned char* data);
};

}  // namespace plat

#endif
