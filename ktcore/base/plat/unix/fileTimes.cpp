// File modification and access times.
#include <cerrno>
#include <sys/stat.h>
#include <sys/time.h>

#include "plat/Exception.h"
#include "plat/fileOps.h"
#include "plat/time.h"

namespace plat {

namespace {

void toTimeval(Ticks t, struct timeval& tv) {
  long long seconds;
  int micros;
  ticksToTimeval(t, &seconds, &micros);
  tv.tv_sec = time_t(seconds);
  tv.tv_usec = suseconds_t(micros);
}

}  // namespace

Ticks fileGetTime(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) throw SystemExceptionFmt("fileGetTime(%s)", errno, path);
  // st_mtime holds whole seconds, so a time set with microseconds by fileSetTime reads back
  // without its fraction.
  return secondsToTicks(st.st_mtime);
}

void fileSetTime(const char* path, Ticks mtime, Ticks atime) {
  // Zero means that no access time was given. utimes expects the access time first and the
  // modification time second, the reverse of the parameters here.
  if (atime == 0) atime = mtime;
  struct timeval times[2];
  toTimeval(atime, times[0]);
  toTimeval(mtime, times[1]);
  checkRc(utimes(path, times), "fileSetTime(%s)", path);
}

}  // namespace plat
