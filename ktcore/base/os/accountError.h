// Shared by the account look-ups: the buffer retry and errors that carry exact texts.
#ifndef OS_ACCOUNTERROR_H
#define OS_ACCOUNTERROR_H

#include <cerrno>
#include <cstddef>

#include "plat/Exception.h"
#include "plat/MBuf.h"

namespace os {

const int kAccountBufStart = 1024;
extern const char kAccountNotFound[];

// A plat::SystemException for err whose message is exactly the formatted text.
[[noreturn]] void throwExactSystemError(int err, const char* fmt, ...) PLAT_PRINTF(2, 3);

// Runs lookup(buffer, size), an int(char*, size_t) call of the *_r family, in buf,
// starting at kAccountBufStart bytes and doubling while it answers ERANGE;
// returns its last answer.
template <class Lookup>
int lookupGrowingBuffer(plat::MBuf<unsigned char>& buf, Lookup lookup) {
  buf.assign(plat::Buf(), kAccountBufStart);
  for (;;) {
    int rc = lookup(reinterpret_cast<char*>(buf.data), size_t(buf.size));
    if (rc != ERANGE) return rc;
    buf.assign(plat::Buf(), buf.size * 2);
  }
}

}  // namespace os

#endif
