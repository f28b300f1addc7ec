// Framed writer with the 2-byte header: bit 15 last frame, bits 14-0 length.
#ifndef RDR_OUTSTREAMV4_H
#define RDR_OUTSTREAMV4_H

#include "rdr/FramedOutStream.h"

namespace rdr {

class OutStreamV4 : public FramedOutStream {
public:
  static const int kMaxFrame = 32766;
  static const int kHeaderSize = 2;

  explicit OutStreamV4(OutStream* underlying)
      : FramedOutStream(underlying, kMaxFrame, kHeaderSize) {}
  ~OutStreamV4() override;

protected:
  void writeFrameHeader(int len, bool last, bool first) override;
};

}  // namespace rdr

#endif
