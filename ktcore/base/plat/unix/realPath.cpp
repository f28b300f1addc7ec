// Joining and resolving paths, and checking that a path cannot be changed by
// untrusted users.
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "plat/Assert.h"
#include "plat/Exception.h"
#include "plat/fileOps.h"
#include "plat/paths.h"

namespace plat {

namespace {

const int kMaxLinkDepth = 32;
const int kLinkBufSize = 4096;
const mode_t kGroupOtherWrite = 022;
const uid_t kSuperUser = 0;

// Resolves every symbolic link of an absolute, normalised path. Returns 0 and
// sets out, or returns the errno of the failure.
int resolveLinks(const std::string& path, int depth, std::string& out) {
  PLAT_ASSERT(isAbsolutePath(path.c_str()));
  // Each restart after a link raises depth by one, so 32 links are followed and the next gives
  // ELOOP, which also ends cycles.
  if (depth > kMaxLinkDepth) return ELOOP;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t start = path.find_first_not_of('/', pos);
    if (start == std::string::npos) break;
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string prefix = path.substr(0, end);
    bool more = path.find_first_not_of('/', end) != std::string::npos;
    struct stat st;
    if (lstat(prefix.c_str(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) {
      char target[kLinkBufSize];
      ssize_t n = readlink(prefix.c_str(), target, sizeof(target));
      if (n < 0) return errno;
      // readlink neither adds a NUL nor reports truncation, so a full buffer is treated as a
      // target that did not fit.
      if (n >= kLinkBufSize) return EIO;
      target[n] = '\0';
      // The walk starts again with the link replaced: for /a/b pointing to ../x, /a/b/c becomes
      // /a/../x/c before normalising. An absolute target stands alone, through keepAbsolute.
      std::string linkDir = path.substr(0, start);
      std::string next = joinPath(linkDir.c_str(), target, true).c_str();
      if (more) next += "/" + path.substr(end + 1);
      return resolveLinks(normalisePath(next.c_str()).c_str(), depth + 1, out);
    }
    if (!S_ISDIR(st.st_mode) && more) return ENOTDIR;
    pos = end;
  }
  out = path;
  return 0;
}

// stat judges what the path leads to, lstat the link itself, so the owners of both must be in the
// set; write permission is looked at only on the target.
void checkOneSecure(const char* path, const std::set<uid_t>& trusted) {
  struct stat st, lst;
  if (stat(path, &st) != 0) checkRc(-1, "stat(%s)", path);
  if (lstat(path, &lst) != 0) checkRc(-1, "lstat(%s)", path);
  if (!trusted.count(st.st_uid) || !trusted.count(lst.st_uid) || (st.st_mode & kGroupOtherWrite))
    throw Exception(0, "%s: permissions are not restrictive enough", path);
}

}  // namespace

// Without keepAbsolute an absolute name is appended all the same, /a and /b giving /a//b; an empty
// dir yields a leading slash.
DString joinPath(const char* dir, const char* name, bool keepAbsolute) {
  DString out;
  if (keepAbsolute && isAbsolutePath(name)) {
    out.append(name);
    return out;
  }
  out.append(dir);
  size_t n = strlen(dir);
  if (n == 0 || dir[n - 1] != '/') out.append("/");
  out.append(name);
  return out;
}

// Every component must exist, the last one too, since a failed lstat ends the walk and its errno
// is thrown.
String realPath(const char* path) {
  DString absolute;
  if (isAbsolutePath(path))
    absolute.append(path);
  else
    absolute = joinPath(getCwd().c_str(), path, false);
  std::string resolved;
  int err = resolveLinks(normalisePath(absolute.c_str()).c_str(), 0, resolved);
  if (err) throw SystemExceptionFmt("realpath(%s)", err, path);
  return String(resolved.c_str());
}

void checkSecurePath(const char* absPath, const std::set<uid_t>& trusted) {
  PLAT_ASSERT(isAbsolutePath(absPath));
  checkOneSecure("/", trusted);
  // Checks each ancestor, because write access to a directory is enough to swap what lies in it:
  // for /usr/lib/x the calls cover /, /usr, /usr/lib and the path itself.
  for (const char* p = absPath + 1; *p; p++) {
    if (*p == '/') checkOneSecure(String(absPath, int(p - absPath)).c_str(), trusted);
  }
  checkOneSecure(absPath, trusted);
}

// The target is compared, not only the existence of the link: a link that
// points elsewhere, even to a secure place, is refused.
String checkSecureLink(const char* link, const char* expectedTarget) {
  PLAT_ASSERT(isAbsolutePath(link));
  if (expectedTarget && !fileExists(link))
    throw Exception(0, "%s must be created and point to %s", link, expectedTarget);
  String resolved = realPath(link);
  if (expectedTarget) {
    String target;
    // A target that cannot be resolved stays null and is refused below with the same message as a
    // wrong one.
    try {
      target = realPath(expectedTarget);
    } catch (SystemException&) {
    }
    if (target.isNull() || strcmp(target.c_str(), resolved.c_str()) != 0)
      throw Exception(0, "%s must be created and point to %s", link, expectedTarget);
  }
  checkSecurePath(resolved.c_str(), std::set<uid_t>{kSuperUser});
  return resolved;
}

}  // namespace plat
