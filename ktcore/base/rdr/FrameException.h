// Misuse of the message framing.
#ifndef RDR_FRAMEEXCEPTION_H
#define RDR_FRAMEEXCEPTION_H

#include "plat/Exception.h"

namespace rdr {

class FrameException : public plat::Exception {
public:
  explicit FrameException(const char* msg) : plat::Exception(msg) {
    plat::strAppend(type, kTextSize, "FrameException");
  }
  ~FrameException() override {}
};

}  // namespace rdr

#endif
