// Shared by the account look-ups: their errors carry exact texts.
#ifndef OS_ACCOUNTERROR_H
#define OS_ACCOUNTERROR_H

#include "plat/Exception.h"

namespace os {

const int kAccountBufStart = 1024;
extern const char kAccountNotFound[];

// A plat::SystemException for err whose message is exactly the formatted text.
[[noreturn]] void throwExactSystemError(int err, const char* fmt, ...) PLAT_PRINTF(2, 3);

}  // namespace os

#endif
