// The XSI form of strerror_r, which reports unknown numbers and short buffers;
// the GNU form that <string.h> declares under _GNU_SOURCE does not.
#include <cstring>

#include <cstddef>

#include "plat/Exception.h"

#ifdef __GLIBC__
extern "C" int __xpg_strerror_r(int errnum, char* buf, size_t buflen);
#define PLAT_XSI_STRERROR_R __xpg_strerror_r
#else
#define PLAT_XSI_STRERROR_R strerror_r
#endif

namespace plat {

bool getErrorText(int err, char* buf, int size) {
  if (!buf || size < 1) return false;
  int rc = PLAT_XSI_STRERROR_R(err, buf, size_t(size));
  if (rc != 0) {
    buf[0] = '\0';
    return false;
  }
  buf[size - 1] = '\0';
  return true;
}

}  // namespace plat
