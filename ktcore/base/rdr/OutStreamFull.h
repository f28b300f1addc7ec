// A size-limited output stream that cannot take another item.
#ifndef RDR_OUTSTREAMFULL_H
#define RDR_OUTSTREAMFULL_H

#include "plat/Exception.h"

namespace rdr {

class OutStreamFull : public plat::Exception {
public:
  explicit OutStreamFull(const char* msg);
  ~OutStreamFull() override;
};

}  // namespace rdr

#endif
