// A buffered output stream whose buffer never grows: an overrun waits for
// the destination as soon as the buffer is full, so it never refuses.
#ifndef RDR_BUFFEREDNBOUTSTREAM_H
#define RDR_BUFFEREDNBOUTSTREAM_H

#include "rdr/BufferedOutStream.h"

namespace rdr {

class BufferedNBOutStream : public BufferedOutStream {
public:
  // A negative bufSize gives the default.
  explicit BufferedNBOutStream(int bufSize);
  ~BufferedNBOutStream() override;

  int space() override;
};

}  // namespace rdr

#endif
