// Counts and discards every byte written; nothing is stored.
#ifndef RDR_NULLOUTSTREAM_H
#define RDR_NULLOUTSTREAM_H

#include "rdr/BufferedNBOutStream.h"

namespace rdr {

class NullOutStream : public BufferedNBOutStream {
public:
  NullOutStream();
  ~NullOutStream() override;

  void writeBytes(const void* data, int len) override;

protected:
  int writeData(const unsigned char* buf, int len, bool wait) override;
};

}  // namespace rdr

#endif
