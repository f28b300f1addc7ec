// Growable output stream in memory; how the system builds text.
#ifndef RDR_MEMOUTSTREAM_H
#define RDR_MEMOUTSTREAM_H

#include "plat/MBuf.h"
#include "rdr/OutStream.h"
#include "rdr/OutStreamFull.h"

namespace rdr {

class MemOutStream : public OutStream {
public:
  static const int kDefaultSize = 256;

  // initialSize < 0 gives 256 (0 allocates nothing); maxSize 0 means no limit.
  explicit MemOutStream(int initialSize = -1, int maxSize = 0);
  ~MemOutStream() override;
  MemOutStream(const MemOutStream&) = delete;
  MemOutStream& operator=(const MemOutStream&) = delete;

  void writeBytes(const void* data, int len) override;
  int length() override { return int(ptr - start); }
  int space() override;

  void setMaxSize(int maxSize);
  // Hands the buffer to the caller (array form of delete); the stream is empty.
  char* takeBuffer();
  plat::MBuf<unsigned char> takeMBuf();
  // Appends a NUL unless the data already ends with one; counts in the length.
  void terminate();
  struct Terminated {
    char* data;
    int size;  // the full window size, at least the text length plus 1
  };
  Terminated takeTerminated();

  const unsigned char* data() const { return start; }
  // Forgets what was written, keeping the buffer.
  void clear() { ptr = start; }

protected:
  int overrun(int itemSize, int nItems) override;

private:
  void resetWindow();

  unsigned char* start;
  int capacity;
  int maxSize;
};

}  // namespace rdr

#endif
