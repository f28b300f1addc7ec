/*
 * Asks getcwd with a 1024-byte buffer and doubles it on ERANGE until the path fits; the returned
 * String adopts the buffer.
 */
#include <unistd.h>

#include <cerrno>

#include "plat/Exception.h"
#include "plat/String.h"

namespace plat {

namespace {
const size_t kInitialCwdSize = 1024;
}

String getCwd() {
  for (size_t size = kInitialCwdSize;; size *= 2) {
    char* buf = new char[size];
    if (getcwd(buf, size)) {
      String cwd;
      cwd.adopt(buf);
      return cwd;
    }
    // Saved first, since delete[] may change errno.
    int err = errno;
    delete[] buf;
    if (err != ERANGE) throw SystemException("getcwd", err);
  }
}

}  // namespace plat
