// Reads one framed message at a time from an underlying stream, as a stream
// whose end is the end of the message. The window is the underlying
// stream's, limited to the current frame; checkpoints include the frame
// state, so a non-blocking reader can rewind into the middle of a message.
#ifndef RDR_FRAMEDINSTREAM_H
#define RDR_FRAMEDINSTREAM_H

#include <cstdint>

#include "rdr/InStream.h"

namespace rdr {

class OutStream;

class FramedInStream : public InStream {
public:
  explicit FramedInStream(InStream* underlying);
  ~FramedInStream() override;

  int pos() override;
  void setCheckpoint() override;
  void rewind() override;
  bool atEnd() override;

  // Opens the next message; false when not waiting and its first header
  // has not arrived.
  bool startMsg(bool wait);
  // The message must have been read to its end.
  void endMsg();
  void skipToEnd();
  void copyToEnd(OutStream& out);
  // Abandons an open message unread and reads from in from now on.
  void setUnderlying(InStream* in);

  bool inMsg() const { return inMsg_; }
  InStream* getUnderlying() const { return underlying_; }

protected:
  bool overrun(int size) override;
  virtual void readFrameHeader(int* len, bool* last, bool first) = 0;

  InStream* underlying_;

private:
  void synchronise();
  void updateWindow();
  bool nextFrame(bool wait);
  void passToEnd(OutStream* out);

  bool inMsg_;
  bool lastFrame_;
  bool savedLastFrame_;
  int32_t frameSize_;
  int32_t savedFrameSize_;
  int32_t streamPos_;
  int32_t savedStreamPos_;
};

}  // namespace rdr

#endif
