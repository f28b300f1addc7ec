// Waiting for a descriptor to become readable or writable.
#ifndef RDR_WAITFD_H
#define RDR_WAITFD_H

namespace rdr {

// Waits at most timeoutMs (-1: for ever), restarting after signals; false
// when the time ran out. A descriptor beyond the capacity of select throws
// SystemException "select" with EMFILE.
bool waitFd(int fd, int timeoutMs, bool read, bool write);

}  // namespace rdr

#endif
