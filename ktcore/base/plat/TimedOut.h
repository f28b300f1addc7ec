// No data arrived within the allowed time.
#ifndef PLAT_TIMEDOUT_H
#define PLAT_TIMEDOUT_H

#include "plat/Exception.h"

namespace plat {

class TimedOut : public Exception {
public:
  explicit TimedOut(const char* msg) : Exception(msg) { strAppend(type, kTextSize, "TimedOut"); }
  ~TimedOut() override {}
};

}  // namespace plat

#endif
