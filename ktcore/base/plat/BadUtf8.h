// Text that is not valid UTF-8. With the debugging switch _BadUtf8Assert on,
// constructing one fails the check "!badUtf8Assert" instead.
#ifndef PLAT_BADUTF8_H
#define PLAT_BADUTF8_H

#include "plat/Exception.h"

namespace plat {

class BadUtf8 : public Exception {
public:
  explicit BadUtf8(const char* msg);
  BadUtf8(int tag, const char* fmt, ...) PLAT_PRINTF(3, 4);
  ~BadUtf8() override;

private:
  void checkAssertSwitch();
};

// Reads the value in force of _BadUtf8Assert; installed by the parameter layer.
typedef bool (*BadUtf8AssertFn)();
// Returns the reader it replaces.
BadUtf8AssertFn setBadUtf8AssertReader(BadUtf8AssertFn fn);

}  // namespace plat

#endif
