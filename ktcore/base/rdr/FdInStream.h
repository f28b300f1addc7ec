// Input stream over a file descriptor, optionally non-blocking, with a
// timeout for blocking reads.
#ifndef RDR_FDINSTREAM_H
#define RDR_FDINSTREAM_H

#include "rdr/BufferedNonBlockableInStream.h"

namespace rdr {

class FdInStream : public BufferedNonBlockableInStream {
public:
  // A negative bufferSize gives the default. The descriptor is not owned.
  explicit FdInStream(int fd, int bufferSize = -1);
  // Takes over everything; the source is left with fd -1.
  FdInStream(FdInStream&& other) noexcept;
  ~FdInStream() override;

  int getFd() const { return fd; }
  // The destructor closes the descriptor.
  void setCloseFd(bool close) { closeFd = close; }
  // While set, every read throws TimedOut without touching the descriptor.
  void setTimedOut(bool t) { timedOut = t; }

protected:
  int readData(unsigned char* buf, int len) override;

  int fd;
  bool closeFd;
  bool timedOut;
};

}  // namespace rdr

#endif
