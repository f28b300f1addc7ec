// A buffered input stream whose source may be switched to non-blocking
// reads; a non-blocking stream is rewindable, so a reader that runs dry is
// sent back to its checkpoint.
#ifndef RDR_BUFFEREDNONBLOCKABLEINSTREAM_H
#define RDR_BUFFEREDNONBLOCKABLEINSTREAM_H

#include "rdr/BufferedInStream.h"

namespace rdr {

class BufferedNonBlockableInStream : public BufferedInStream {
public:
  explicit BufferedNonBlockableInStream(int bufferSize);
  BufferedNonBlockableInStream(BufferedNonBlockableInStream&& other) noexcept;
  ~BufferedNonBlockableInStream() override;

  // Sets a checkpoint; switching to non-blocking also makes the stream
  // rewindable (switching back leaves that as it is).
  virtual void setNonBlocking(bool nb);
  bool isNonBlocking() const { return nonBlocking; }

  // How long a blocking read waits, in milliseconds; -1 waits for ever.
  void setTimeout(int ms) { timeoutMs = ms; }

protected:
  int timeoutMs;
  bool nonBlocking;
};

}  // namespace rdr

#endif
