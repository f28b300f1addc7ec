// The end of the data on a stream; the message is chosen by the thrower.
#ifndef RDR_ENDOFSTREAM_H
#define RDR_ENDOFSTREAM_H

#include "plat/Exception.h"

namespace rdr {

class EndOfStream : public plat::Exception {
public:
  explicit EndOfStream(const char* msg) : plat::Exception(msg) {
    plat::strAppend(type, kTextSize, "EndOfStream");
  }
  ~EndOfStream() override {}
};

}  // namespace rdr

#endif
