// Base of the input streams that pull their bytes from elsewhere through
// readData() into a buffer. A refill first drops the bytes before the
// checkpoint, so at most one buffer's worth lies between checkpoint and end.
#ifndef RDR_BUFFEREDINSTREAM_H
#define RDR_BUFFEREDINSTREAM_H

#include "plat/MBuf.h"
#include "rdr/InStream.h"

namespace rdr {

class OutStream;

class BufferedInStream : public InStream {
public:
  static constexpr int kDefaultBufferSize = 16800;

  // A negative size gives the default.
  explicit BufferedInStream(int bufferSize);
  // Takes over window, checkpoint, offset, buffer and flags; the source is
  // left without a buffer.
  BufferedInStream(BufferedInStream&& other) noexcept;
  ~BufferedInStream() override;

  int pos() override;

  // Drops what is buffered; the position count is kept.
  void resetBuffer();
  // The unread bytes as a 32-bit length and the bytes.
  void saveUnread(OutStream& out);
  // Appends such a block to the window.
  void restoreUnread(InStream& in);

  // Dump delivered blocks to standard error.
  void setTrace(bool on) { trace = on; }
  // Wipe the buffer before it is released.
  void setSecure(bool on) { buffer.secure = on; }

protected:
  // Reads at most len bytes; 0 when nothing is there without blocking; the
  // end of the data is EndOfStream.
  virtual int readData(unsigned char* buf, int len) = 0;

  bool overrun(int size) override;

  int offset;
  plat::MBuf<unsigned char> buffer;
  bool trace;

private:
  void compact();
  unsigned char* bufferStart() { return buffer.data; }
  unsigned char* bufferEnd() { return buffer.data + buffer.size; }
};

}  // namespace rdr

#endif
