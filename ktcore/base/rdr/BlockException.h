// Data that cannot be had without waiting; a rewindable stream that throws
// it is back at its checkpoint. Its type name is empty.
#ifndef RDR_BLOCKEXCEPTION_H
#define RDR_BLOCKEXCEPTION_H

#include "plat/Exception.h"

namespace rdr {

class BlockException : public plat::Exception {
public:
  explicit BlockException(const char* msg) : plat::Exception(msg) {}
  ~BlockException() override {}
};

}  // namespace rdr

#endif
