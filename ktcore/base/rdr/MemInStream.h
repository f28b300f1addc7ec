// Input stream over a block of memory that it does not own.
#ifndef RDR_MEMINSTREAM_H
#define RDR_MEMINSTREAM_H

#include "rdr/InStream.h"

namespace rdr {

class MemInStream : public InStream {
public:
  MemInStream(const void* data, int length);
  ~MemInStream() override;

  int pos() override;
  bool atEnd() override;

protected:
  // The whole block is in the window: asking for more is the end.
  bool overrun(int size) override;

  const unsigned char* start;
};

}  // namespace rdr

#endif
