// Text that is not the number it should be.
#ifndef PLAT_BADNUM_H
#define PLAT_BADNUM_H

#include "plat/Exception.h"

namespace plat {

class BadNum : public Exception {
public:
  explicit BadNum(const char* msg);
  ~BadNum() override;
};

}  // namespace plat

#endif
