/*
 * Throws a system error that keeps its code but carries only the caller's text as its message.
 */
#include "os/accountError.h"

#include <cstdarg>

#include "plat/String.h"

namespace os {

const char kAccountNotFound[] = ": account not found";

void throwExactSystemError(int err, const char* fmt, ...) {
  plat::SystemException e(nullptr, err);
  // strVAppendf appends, so text left by the constructor would otherwise stay in front.
  e.msg[0] = '\0';
  va_list args;
  va_start(args, fmt);
  plat::strVAppendf(e.msg, plat::Exception::kTextSize, fmt, args);
  va_end(args);
  throw e;
}

}  // namespace os
