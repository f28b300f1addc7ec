// The payload of an in-application drag: a named type and its bytes.
#ifndef KTUTIL_DRAGDROPDATA_H
#define KTUTIL_DRAGDROPDATA_H

#include "plat/MBuf.h"
#include "plat/String.h"

namespace ktutil {

class DragDropData {
public:
  explicit DragDropData(const char* type) : type_(type) {}
  virtual ~DragDropData() {}
  DragDropData(const DragDropData&) = delete;
  DragDropData& operator=(const DragDropData&) = delete;

  // Replaces out by the payload's bytes when there are any; otherwise leaves it alone.
  virtual void getData(plat::MBuf<unsigned char>& out) = 0;
  virtual void setData(int length, const void* bytes) = 0;
  virtual bool hasData() = 0;

  const char* type() const { return type_.c_str(); }

private:
  plat::String type_;
};

}  // namespace ktutil

#endif
