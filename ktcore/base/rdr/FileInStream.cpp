#include "rdr/FileInStream.h"

#include <algorithm>

#include "plat/fileOps.h"
#include "plat/resource.h"
#include "rdr/EndOfStream.h"

namespace rdr {

FileInStream::FileInStream(const char* path, int flags)
    : BufferedInStream(-1), file(nullptr, true) {
  rewindable = false;
  if (path) file.open(path, plat::FilePtr::ModeRead, flags);
}

FileInStream::FileInStream(const char* path, int flags, int64_t maxSize)
    : FileInStream(path, flags) {
  maxSize_ = maxSize;
  // Standard input has no size to look at; the count still bounds it.
  if (file.fp && file.owns) plat::checkResourceSize(plat::fileStreamSize(file.fp), maxSize_);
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
  if (maxSize_ == INT64_MAX) return plat::fileRead(file.fp, buf, len);
  // One byte past the bound tells that it is passed.
  len = int(std::min<int64_t>(len, maxSize_ + 1 - read_));
  int n = plat::fileRead(file.fp, buf, len);
  read_ += n;
  if (read_ > maxSize_) {
    int64_t size = file.owns ? std::max(read_, plat::fileStreamSize(file.fp)) : read_;
    plat::checkResourceSize(size, maxSize_);
  }
  return n;
}

}  // namespace rdr
