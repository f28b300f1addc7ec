// Input stream over a C stdio file. It is not rewindable: every refill
// drops the bytes before ptr.
#ifndef RDR_FILEINSTREAM_H
#define RDR_FILEINSTREAM_H

#include <cstdint>
#include <cstdio>

#include "plat/FilePtr.h"
#include "rdr/BufferedInStream.h"

namespace rdr {

class FileInStream : public BufferedInStream {
public:
  // Opens path for reading with the FilePtr flags; a null path leaves the
  // stream without a file. Open failures pass out.
  explicit FileInStream(const char* path, int flags = 0);
  // As above, reading at most maxSize bytes: the size is checked once the file
  // is open and every refill is counted, so that a file that grows while it is
  // read is refused too (plat::checkResourceSize, both sizes said).
  FileInStream(const char* path, int flags, int64_t maxSize);
  FileInStream(FILE* fp, bool owns);
  ~FileInStream() override;

  void open(const char* path, int flags);
  void reset(FILE* fp, bool owns);
  plat::FilePtr& getFile() { return file; }

protected:
  int readData(unsigned char* buf, int len) override;

  plat::FilePtr file;

private:
  int64_t maxSize_ = INT64_MAX;
  int64_t read_ = 0;
};

}  // namespace rdr

#endif
