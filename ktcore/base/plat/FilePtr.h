// Owner of a C stdio stream: opens a path with an explicit mode and flags
// (always close-on-exec; for reading only a regular file, without blocking:
// fopenRegularForReading), stands for standard input or output when the path
// is "-", and never lets a close failure escape from its destructor.
#ifndef PLAT_FILEPTR_H
#define PLAT_FILEPTR_H

#include <cstdio>

#include "plat/DString.h"
#include "plat/MBuf.h"

namespace plat {

class LogSrc;

class FilePtr {
public:
  static constexpr int ModeRead = 0;
  static constexpr int ModeWrite = 1;
  static constexpr int ModeReadWrite = 2;

  static constexpr int FlagAppend = 1;
  static constexpr int FlagCreate = 2;
  static constexpr int FlagTruncate = 4;
  static constexpr int FlagPrivate = 16;  // a created file gets mode 0600, else 0664
  static constexpr int FlagNoThrow = 32;  // a failed open leaves the holder empty

  FilePtr() : owns(false), logCloseErrors(true), fp(nullptr) {}
  FilePtr(FILE* fp, bool owns);
  FilePtr(const char* path, int mode, int flags);
  ~FilePtr();
  FilePtr(const FilePtr&) = delete;
  FilePtr& operator=(const FilePtr&) = delete;

  // Closes the held stream (when owned) and opens path.
  void open(const char* path, int mode, int flags);
  // Closes the held stream (when owned) and holds fp. A failing fclose
  // throws after fp has been taken over.
  void reset(FILE* fp, bool owns);
  void flush();
  // One line without its line feed, repaired to valid UTF-8; false at the
  // end of the file with nothing read.
  bool readLine(DString& line);
  // The rest of the file, which must not be larger than maxSize.
  MBuf<unsigned char> readAll(int maxSize);

  FILE* get() const { return fp; }
  // The "FilePtr" log source, on which close and write failures that cannot
  // be thrown are logged.
  static LogSrc& log();
  bool isOpen() const { return fp != nullptr; }

  bool owns;
  bool logCloseErrors;
  FILE* fp;

protected:
  // Closes an owned stream without throwing; the failure is logged when
  // logCloseErrors is set. The holder is empty afterwards.
  void closeQuietly() noexcept;
};

}  // namespace plat

#endif
