/*
 * Waits with select for one descriptor, calling again while selectMs returns a negative result.
 */
#include "rdr/waitFd.h"

#include <cerrno>
#include <sys/select.h>

#include "plat/Exception.h"
#include "plat/time.h"

namespace rdr {

bool waitFd(int fd, int timeoutMs, bool read, bool write) {
  // FD_SET with a descriptor outside 0 to FD_SETSIZE - 1 would write outside the set.
  if (fd < 0 || fd >= FD_SETSIZE) throw plat::SystemException("select", EMFILE);
  for (;;) {
    fd_set readSet, writeSet;
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    if (read) FD_SET(fd, &readSet);
    if (write) FD_SET(fd, &writeSet);
    int r = plat::selectMs(fd + 1, &readSet, &writeSet, nullptr, &timeoutMs, true);
    if (r >= 0) return r != 0;
  }
}

}  // namespace rdr
