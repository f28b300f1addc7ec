// Base of the output streams that deliver their bytes through writeData().
// The buffer grows (doubling) while the destination is slow, up to a limit
// that defaults to the MaxOutBufferSize parameter; only at that limit does
// an overrun wait for the destination.
#ifndef RDR_BUFFEREDOUTSTREAM_H
#define RDR_BUFFEREDOUTSTREAM_H

#include "rdr/OutStream.h"

namespace rdr {

class BufferedOutStream : public OutStream {
public:
  static constexpr int kDefaultBufSize = 16384;
  // Delivery is attempted at least once per this many bytes written.
  static constexpr int kWindowSize = 16384;

  // A negative bufSize gives the default; a negative maxSize gives the
  // value of MaxOutBufferSize.
  BufferedOutStream(int bufSize, int maxSize);
  ~BufferedOutStream() override;
  BufferedOutStream(const BufferedOutStream&) = delete;
  BufferedOutStream& operator=(const BufferedOutStream&) = delete;

  int length() override;
  void flush() override;
  int pendingBytes() override;
  int space() override;
  void setFlag(bool f) override;

  // Delivers all pending bytes; false when a delivery took nothing.
  bool flushBuffer(bool wait);
  // Delivers until nothing is pending (true) or a delivery takes nothing.
  bool writePending(bool wait);
  // One delivery of all pending bytes; false when it took nothing.
  bool writeSome(bool wait);

  // The size after one growth step: twice the size, at most maxBufSize.
  static int nextBufSize(int bufSize, int maxBufSize);

  void setTrace(bool on) { trace = on; }
  int getBufSize() const { return bufSize; }
  int getMaxBufSize() const { return maxBufSize; }

protected:
  int overrun(int itemSize, int nItems) override;
  // Delivers up to len bytes and returns how many. Without wait it may
  // return 0; with wait 0 is a failure.
  virtual int writeData(const unsigned char* buf, int len, bool wait) = 0;

  // Drops the delivered bytes from the front when nothing is pending.
  void resetIfDelivered();
  void traceBlock(const unsigned char* buf, int len);
  void grow();

  int bufSize;
  int maxBufSize;
  int flushed;
  unsigned char* start;
  unsigned char* sentPtr;
  bool flushWaits;
  bool flag;
  bool trace;
};

}  // namespace rdr

#endif
