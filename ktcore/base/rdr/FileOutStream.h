// Output stream over a C stdio file. Pending bytes are written when the
// stream is destroyed.
#ifndef RDR_FILEOUTSTREAM_H
#define RDR_FILEOUTSTREAM_H

#include <cstdio>

#include "plat/FilePtr.h"
#include "rdr/BufferedNBOutStream.h"

namespace rdr {

class FileOutStream : public BufferedNBOutStream {
public:
  // Opens path for writing with the FilePtr flags; a null path leaves the
  // stream without a file. Open failures pass out.
  explicit FileOutStream(const char* path, int flags = 0);
  FileOutStream(FILE* fp, bool owns);
  // Delivers the pending bytes; a failure is logged, then the file closed.
  ~FileOutStream() override;

  void open(const char* path, int flags);
  void reset(FILE* fp, bool owns);
  plat::FilePtr& getFile() { return file; }

protected:
  int writeData(const unsigned char* buf, int len, bool wait) override;

  plat::FilePtr file;
};

}  // namespace rdr

#endif
