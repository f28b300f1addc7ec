// Log destinations over a C stdio stream: "stderr" (standard error, with
// colours on a colour terminal) and "file" (the log file named by LogDir and
// LogFile, owner-only, rotated aside when an earlier run left it and expired
// after LogKeepDays). At the default path only a regular file of its own is
// written: a run that finds a link, a second name of another file, a pipe, a
// socket, a device or a folder there leaves it alone and logs beside it. A
// path the user named is opened as named. A destination whose write fails says
// so once on standard error and writes nothing more until its file changes.
#ifndef PLAT_LOGDESTFILE_H
#define PLAT_LOGDESTFILE_H

#include <cstdint>
#include <cstdio>

#include <sys/types.h>

#include "plat/DString.h"
#include "plat/FilePtr.h"
#include "plat/LogDest.h"
#include "plat/Mutex.h"
#include "plat/String.h"

namespace plat {

class LogDestFile : public LogDest {
public:
  // Told once when the size limit stops the destination.
  class LimitCallback {
  public:
    virtual ~LimitCallback() {}
    virtual void limitReached() = 0;
  };

  // stream may be null (a file is opened once a name is set); it is never
  // closed by the destination.
  LogDestFile(const char* name, const char* programName, FILE* stream);
  ~LogDestFile() override;

  void write(int level, const char* source, const char* text) override;
  bool isReady() override;

  // null: no file. A change closes the current file; the next write opens
  // the new one. A path the user named (LogDir or LogFile set above the
  // built-in default) is opened through links, one naming a descriptor
  // (/dev/stderr, /dev/fd/N) writes to that descriptor, and one that cannot
  // be opened falls back to defaultPath when that is given.
  void setFileName(const char* path, bool namedByUser = false, const char* defaultPath = nullptr);
  void setSizeLimit(int64_t bytes);
  void setLimitCallback(LimitCallback* cb);
  // Reopens when the file at the path is no longer the open one.
  void checkFile();
  String getFileName();
  // Until releaseLines, lines are kept in memory; then they go to the file
  // named by then, so that the file can still change meanwhile.
  void holdLines();
  void releaseLines();
  bool usesColour() const { return colour_; }

  static void setBanner(const char* text);
  static void setRedirectStderr(bool redirect);
  static void createStderrDest(const char* programName);
  static void createFileDest(const char* programName, bool enable);
  // Only after createFileDest.
  static void enableFileDest(bool enable);
  static LogDestFile* getFileDest();

  // Priority in a full line and colour code of a message level.
  static int priorityOf(int level);
  static const char* colourOf(int level);

private:
  struct WriteCheck;

  bool open();
  void openFile(const char* path, bool namedByUser);
  void rotateLogs(const char* path);
  void writeLine(int level, const char* source, const char* text);
  void writeBanner(WriteCheck& check);
  void giveUpWriting(const char* operation, int err);
  void closeStream(const char* what);
  void dropHeld();

  String programName_;
  String hostName_;
  Mutex mutex_;
  String fileName_;
  DString timestamp_;
  FilePtr stream_;
  bool namedByUser_;
  // Where a path the user named falls back to; null for the default path.
  String defaultPath_;
  bool stopped_;
  // A failed write or a link at the path: nothing is written until the name
  // changes.
  bool givenUp_;
  // The regular file this destination last opened, which is never rotated.
  bool hasOwnFile_;
  dev_t ownDev_;
  ino_t ownIno_;
  // The lines held until releaseLines, in memory.
  FILE* held_;
  char* heldText_;
  size_t heldSize_;
  int64_t sizeLimit_;
  LimitCallback* limitCallback_;
  bool bannerWritten_;
  bool colour_;
};

}  // namespace plat

#endif
