/*
 * Holds a C stream with a flag saying whether to close it, and offers opening, flushing and
 * reading by line or whole. Replacing an owned stream throws if closing the old one fails, whereas
 * the destructor can only log. After an open with FlagNoThrow the stream may be null, so check it
 * before reading or flushing.
 */
#include "plat/FilePtr.h"

#include <cerrno>
#include <fcntl.h>
#include <cstring>

#include "plat/Assert.h"
#include "plat/Exception.h"
#include "plat/LogSrc.h"
#include "plat/fileOps.h"

namespace plat {

namespace {

LogSrc filePtrLog("FilePtr");

const int kPrivatePerm = 0600;
const int kSharedPerm = 0664;
const int kMinLineCapacity = 64;
const char kStdStreamPath[] = "-";

struct OpenChoice {
  int oflags;
  const char* modeText;
};

// For ModeReadWrite, FlagTruncate wins over FlagCreate; with neither, the file must already exist.
OpenChoice chooseOpen(int mode, int flags) {
  switch (mode) {
    case FilePtr::ModeWrite:
      if (flags & FilePtr::FlagAppend) return {O_WRONLY | O_CREAT | O_APPEND, "a"};
      return {O_WRONLY | O_CREAT | O_TRUNC, "w"};
    case FilePtr::ModeReadWrite:
      if (flags & FilePtr::FlagTruncate) return {O_RDWR | O_CREAT | O_TRUNC, "w+"};
      if (flags & FilePtr::FlagCreate) return {O_RDWR | O_CREAT, "r+"};
      return {O_RDWR, "r+"};
    default:
      // fdopen refuses the empty mode text, so the open fails.
      return {O_RDWR, ""};
  }
}

}  // namespace

LogSrc& FilePtr::log() { return filePtrLog; }

FilePtr::FilePtr(FILE* fp_, bool owns_) : owns(owns_), logCloseErrors(true), fp(fp_) {}

FilePtr::FilePtr(const char* path, int mode, int flags)
    : owns(false), logCloseErrors(true), fp(nullptr) {
  open(path, mode, flags);
}

FilePtr::~FilePtr() { closeQuietly(); }

void FilePtr::closeQuietly() noexcept {
  FILE* old = fp;
  bool owned = owns;
  // Cleared first, so a second call finds nothing to close.
  fp = nullptr;
  if (!old || !owned) return;
  if (fclose(old) != 0 && logCloseErrors) {
    StdlibException e("fclose");
    // An exception leaving this noexcept function would end the process, so a failing logger is
    // ignored.
    try {
      filePtrLog.error("%s", e.str());
    } catch (...) {
    }
  }
}

void FilePtr::open(const char* path, int mode, int flags) {
  if (fp && owns) {
    FILE* old = fp;
    // A stream is gone after fclose even if that fails; clearing fp before the throw keeps the
    // destructor from closing it twice.
    fp = nullptr;
    if (fclose(old) != 0) throw StdlibException("fclose");
  }
  fp = nullptr;
  owns = true;
  // "-" is stdin for reading and stdout for writing; owns becomes false so the process's own
  // streams stay open.
  if (strcmp(path, kStdStreamPath) == 0) {
    if (mode == ModeReadWrite) throw Exception("Invalid mode for stdin/stdout");
    fp = mode == ModeRead ? stdin : stdout;
    owns = false;
    return;
  }
  if (mode == ModeRead) {
    // A pipe or device would hold the reader in its open or its reads.
    try {
      fp = fopenRegularForReading(path);
    } catch (Exception&) {
      if (!(flags & FlagNoThrow)) throw;
    }
    return;
  }
  OpenChoice choice = chooseOpen(mode, flags);
  int perm = (flags & FlagPrivate) ? kPrivatePerm : kSharedPerm;
  fp = fopenCloexec(path, choice.oflags, choice.modeText, perm);
  if (!fp && !(flags & FlagNoThrow)) throw SystemExceptionFmt("Error opening \"%s\"", errno, path);
}

void FilePtr::reset(FILE* newFp, bool newOwns) {
  FILE* old = fp;
  bool owned = owns;
  // The new stream is in place before the old one is closed, so it is held even when this throws.
  fp = newFp;
  owns = newOwns;
  if (old && owned && fclose(old) != 0) throw StdlibException("fclose");
}

void FilePtr::flush() {
  // fflush of null would flush every stream of the process.
  PLAT_ASSERT(fp);
  if (fflush(fp) != 0) throw StdlibException("fflush");
}

bool FilePtr::readLine(DString& line) {
  line.reserve(kMinLineCapacity);
  line.buf[0] = '\0';
  int len = 0;
  if (!feof(fp)) {
    for (;;) {
      // Grows with the text read so far, so a long line arrives in ever larger pieces.
      line.reserve(2 * len + 2);
      if (!fgets(line.buf + len, line.cap - len, fp)) {
        if (feof(fp)) break;
        throw SystemException("Error reading from file", errno);
      }
      len += int(strlen(line.buf + len));
      if ((len > 0 && line.buf[len - 1] == '\n') || feof(fp)) break;
    }
  }
  // Taken before the newline is removed: an empty line returns true with empty text, and only the
  // end of the file returns false.
  bool gotAny = len > 0;
  if (len > 0 && line.buf[len - 1] == '\n') line.buf[len - 1] = '\0';
  line.fixUtf8();
  return gotAny;
}

// A read that yields fewer bytes than measured gives a buffer of only the
// bytes read, so no byte of the result is undefined.
MBuf<unsigned char> FilePtr::readAll(int maxSize) {
  int64_t size = fileStreamSize(fp);
  if (size > maxSize)
    throw Exception(0, "Error: file is too large (%lld > %d)", (long long)size, maxSize);
  MBuf<unsigned char> buf;
  buf.assign(Buf(), int(size));
  // An empty file skips the read and ends in the same exception as a failed one.
  size_t got = size > 0 ? fread(buf.data, 1, size_t(size), fp) : 0;
  if (got == 0) {
    buf.clear();
    throw StdlibException("Reading from file failed");
  }
  buf.size = int(got);
  return buf;
}

}  // namespace plat
