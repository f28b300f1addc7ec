/*
 * Feeds a buffered input stream from a descriptor. readData returns as soon as read delivers
 * bytes, and turns end of file, errors and time-outs into exceptions.
 */
#include "rdr/FdInStream.h"

#include <cerrno>
#include <unistd.h>

#include <utility>

#include "plat/Exception.h"
#include "plat/TimedOut.h"
#include "rdr/EndOfStream.h"
#include "rdr/waitFd.h"

namespace rdr {

FdInStream::FdInStream(int fd_, int bufferSize)
    : BufferedNonBlockableInStream(bufferSize), fd(fd_), closeFd(false), timedOut(false) {}

FdInStream::FdInStream(FdInStream&& other) noexcept
    : BufferedNonBlockableInStream(std::move(other)),
      fd(other.fd),
      closeFd(other.closeFd),
      timedOut(other.timedOut) {
  // Keeps the moved-from object's destructor from closing the descriptor that this one now holds.
  other.fd = -1;
}

FdInStream::~FdInStream() {
  if (closeFd && fd >= 0) close(fd);
}

int FdInStream::readData(unsigned char* buf, int len) {
  if (timedOut) throw plat::TimedOut("Timed out");
  for (;;) {
    ssize_t r = read(fd, buf, size_t(len));
    if (r > 0) return int(r);
    if (r == 0) throw EndOfStream("End of IO stream");
    int err = errno;
    if (err == EINTR) continue;
    if (err != EAGAIN) throw plat::SystemException("read", err);
    // 0 means no data yet; it cannot be confused with end of file, which has thrown above.
    if (nonBlocking) return 0;
    if (!waitFd(fd, timeoutMs, true, false)) throw plat::TimedOut("Timed out");
  }
}

}  // namespace rdr
