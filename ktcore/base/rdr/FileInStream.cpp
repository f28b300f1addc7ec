#include "rdr/FileInStream.h"

#include "plat/fileOps.h"
#include "rdr/EndOfStream.h"

namespace rdr {

FileInStream::FileInStream(const char* path, int flags)
    : BufferedInStream(-1), file(nullptr, true) {
  rewindable = false;
  if (path) file.open(path, plat::FilePtr::ModeRead, flags);
}

FileInStream::FileInStream(FILE* fp, bool owns) : BufferedInStream(-1), file(fp, owns) {
  rewindable = false;
}

FileInStream::~FileInStream() {}

void FileInStream::open(const char* path, int flags) {
  file.open(path, plat::FilePtr::ModeRead, flags);
}

void FileInStream::reset(FILE* fp, bool owns) { file.reset(fp, owns); }

// A stream without a file has no data.
int FileInStream::readData(unsigned char* buf, int len) {
  if (!file.fp) throw EndOfStream("End of file");
  return plat::fileRead(file.fp, buf, len);
}

}  // namespace rdr
