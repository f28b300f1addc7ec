// A buffered output stream that can be switched between waiting and not
// waiting for its destination when flushing.
#ifndef RDR_BUFFEREDLAZYOUTSTREAM_H
#define RDR_BUFFEREDLAZYOUTSTREAM_H

#include "rdr/BufferedOutStream.h"

namespace rdr {

class BufferedLazyOutStream : public BufferedOutStream {
public:
  BufferedLazyOutStream(int bufSize, int maxSize);
  ~BufferedLazyOutStream() override;

  // A lazy stream's flush does not wait; switching delivers what it can.
  virtual void setLazy(bool lazy);
};

}  // namespace rdr

#endif
