// Framed reader with the 2-byte header: bit 15 last frame, bits 14-0 length.
#ifndef RDR_INSTREAMV4_H
#define RDR_INSTREAMV4_H

#include "rdr/FramedInStream.h"

namespace rdr {

class InStreamV4 : public FramedInStream {
public:
  explicit InStreamV4(InStream* underlying) : FramedInStream(underlying) {}
  ~InStreamV4() override;

protected:
  void readFrameHeader(int* len, bool* last, bool first) override;
};

}  // namespace rdr

#endif
