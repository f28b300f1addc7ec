/*
 * Finds the running program's path through the /proc/self/exe link and copies it, NUL-terminated,
 * into the caller's buffer, or reports the size needed.
 */
#include <mach-o/dyld.h>

#include <climits>
#include <cstring>
#include <unistd.h>

extern "C" int _NSGetExecutablePath(char* buf, uint32_t* bufsize) {
  char path[PATH_MAX];
  ssize_t len = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no NUL and cuts silently, so a full buffer may hold a cut path.
  if (len < 0 || size_t(len) >= sizeof path) return -1;
  uint32_t needed = uint32_t(len) + 1;
  if (!buf || *bufsize < needed) {
    *bufsize = needed;
    return -1;
  }
  memcpy(buf, path, size_t(len));
  buf[len] = '\0';
  return 0;
}
