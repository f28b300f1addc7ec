// Reading past the end of a framed message.
#ifndef RDR_ENDOFMSG_H
#define RDR_ENDOFMSG_H

#include "plat/Exception.h"

namespace rdr {

class EndOfMsg : public plat::Exception {
public:
  explicit EndOfMsg(const char* msg) : plat::Exception(msg) {
    plat::strAppend(type, kTextSize, "EndOfMsg");
  }
  ~EndOfMsg() override {}
};

}  // namespace rdr

#endif
