// Writes messages as runs of frames into the window of an underlying
// stream: header room is reserved in front of each frame, callers write the
// payload straight behind it, and the header is filled in when the frame
// closes.
#ifndef RDR_FRAMEDOUTSTREAM_H
#define RDR_FRAMEDOUTSTREAM_H

#include <cstdint>

#include "rdr/OutStream.h"

namespace rdr {

class FramedOutStream : public OutStream {
public:
  FramedOutStream(OutStream* underlying, int maxFrame, int hdrSize);
  ~FramedOutStream() override;

  int length() override;
  void flush() override;
  OutStream* bottomStream() override;
  int space() override;
  int status() override;

  void startMsg();
  void endMsg(bool flush);
  void endFrame(bool last);
  void startFrame(int minSize);
  // Abandons an open message and frame unwritten; writes go to out.
  void setUnderlying(OutStream* out);

  bool inMsg() const { return inMsg_; }
  OutStream* getUnderlying() const { return underlying_; }

protected:
  int overrun(int itemSize, int nItems) override;
  // Writes one header at ptr and moves ptr past it.
  virtual void writeFrameHeader(int len, bool last, bool first) = 0;

  int32_t maxFrame_;
  int32_t hdrSize_;

private:
  bool inMsg_;
  bool inFrame_;
  bool firstFrame_;
  uint32_t dataBytes_;
  OutStream* underlying_;
};

}  // namespace rdr

#endif
