/*
 * Sends buffered bytes to a stdio file, a whole block at a time, and flushes what is left in the
 * destructor.
 */
#include "rdr/FileOutStream.h"

#include "plat/Exception.h"
#include "plat/LogSrc.h"

namespace rdr {

FileOutStream::FileOutStream(const char* path, int flags) : BufferedNBOutStream(-1) {
  if (path) file.open(path, plat::FilePtr::ModeWrite, flags);
}

FileOutStream::FileOutStream(FILE* fp, bool owns) : BufferedNBOutStream(-1), file(fp, owns) {}

// A write error here cannot be thrown; it is logged so that the lost bytes
// leave a trace.
FileOutStream::~FileOutStream() {
  if (!file.fp) return;
  try {
    // This has to happen before the base destructor runs, when writeData() of this class can no
    // longer be reached.
    flushBuffer(flushWaits);
  } catch (plat::Exception& e) {
    try {
      plat::FilePtr::log().error("%s", e.str());
    } catch (...) {
    }
  }
}

void FileOutStream::open(const char* path, int flags) {
  file.open(path, plat::FilePtr::ModeWrite, flags);
}

void FileOutStream::reset(FILE* fp, bool owns) { file.reset(fp, owns); }

int FileOutStream::writeData(const unsigned char* buf, int len, bool) {
  if (len <= 0) return 0;
  if (!file.fp) throw plat::Exception("writing to file failed: no file");
  // Writing one item of len bytes makes a short write count as failure, so a partial delivery is
  // never reported.
  if (fwrite(buf, size_t(len), 1, file.fp) != 1)
    throw plat::StdlibException("writing to file failed");
  return len;
}

}  // namespace rdr
