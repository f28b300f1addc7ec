/*
 * Finds programs on disk and the path of the running executable. findProgram tries the directory
 * of the running module first, then hands the name to findExecutable, which takes it as a path or
 * searches PATH. Results that are found come back resolved by realPath, and a null String means
 * nothing suitable was found.
 */
#include "os/executable.h"

#include <cerrno>
#include <mach-o/dyld.h>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "os/AppInfo.h"
#include "os/accountError.h"
#include "plat/Assert.h"
#include "plat/DString.h"
#include "plat/fileOps.h"
#include "plat/paths.h"

namespace os {

namespace {

const char kPathSep = '/';
const char kPathListSep = ':';
const char kHome = '~';
const int kMaxExecutablePath = 1024;

// Filled by the first getModuleFileName call and kept, so the pointer that function returns stays
// usable afterwards.
plat::String moduleFileName;

bool isExecutableFile(const char* path, const struct stat& st) {
  return S_ISREG(st.st_mode) && access(path, X_OK) == 0;
}

plat::DString joinDir(const char* dir, const char* name) {
  plat::DString path;
  path.append(dir);
  size_t len = strlen(dir);
  // Avoids a doubled separator: "/usr/" and "bin" give "/usr/bin", as "/usr" does.
  if (len == 0 || dir[len - 1] != kPathSep) path.append("/");
  path.append(name);
  return path;
}

// The candidate of the first PATH element holding an entry called name, when
// that entry is an executable file; null otherwise.
plat::String searchPathFor(const char* name) {
  const char* pathEnv = getenv("PATH");
  if (!pathEnv) return plat::String();
  plat::String copy(pathEnv);
  char* pos = copy.buf;
  while (pos) {
    char* element = plat::strTok(&pos, kPathListSep, false);
    // Raised only if the search gets this far; an earlier element holding the name ends it first.
    if (element[0] == kHome) throw plat::Exception("PATH contains invalid '~' character");
    plat::DString candidate("%s/%s", element, name);
    struct stat st;
    if (stat(candidate.c_str(), &st) != 0) continue;
    if (!isExecutableFile(candidate.c_str(), st)) return plat::String();
    return candidate.takeString();
  }
  return plat::String();
}

}  // namespace

// A name containing a slash is used as a path and PATH is not consulted, whatever searchPath says.
plat::String findExecutable(const char* name, bool searchPath) {
  if (!name) return plat::String();
  plat::String found;
  if (strchr(name, kPathSep)) {
    struct stat st;
    if (stat(name, &st) == 0 && isExecutableFile(name, st)) found = plat::String(name);
  } else if (searchPath) {
    found = searchPathFor(name);
  }
  if (found.isNull()) return found;
  return plat::realPath(found.c_str());
}

bool isSetuidRootExecutable(const char* path) {
  struct stat st;
  // lstat judges the entry itself, so a symbolic link to a setuid program gives false. Mode 04755
  // passes; 04655 fails for want of the owner's execute bit.
  if (lstat(path, &st) != 0 || st.st_uid != 0 || !(st.st_mode & S_ISUID)) return false;
  return (st.st_mode & S_IXUSR) != 0;
}

const char* getModuleFileName() {
  if (moduleFileName.isNull()) {
    uint32_t size = 0;
    // With a size of 0 the call only stores the length needed, which is checked against the array
    // before the real call.
    _NSGetExecutablePath(nullptr, &size);
    PLAT_ASSERT(size <= 1024);
    char path[kMaxExecutablePath];
    int rc = _NSGetExecutablePath(path, &size);
    PLAT_ASSERT_MSG(rc == 0, "_NSGetExecutablePath failed");
    moduleFileName = plat::realPath(path);
  }
  return moduleFileName.c_str();
}

plat::String getModuleDir() { return plat::dirName(getModuleFileName()); }

plat::String getModulePathCompDir() {
  return joinDir(getModuleDir().c_str(), AppInfo::getPathComp(false)).takeString();
}

plat::String findProgram(const char* name, bool throwIfMissing, bool searchPath) {
  if (!name) return plat::String(getModuleFileName());
  plat::String found;
  // The joined path contains a slash, so findExecutable tests that one file. An absolute name
  // skips this step.
  if (name[0] != kPathSep)
    found = findExecutable(joinDir(getModuleDir().c_str(), name).c_str(), false);
  if (found.isNull()) found = findExecutable(name, searchPath);
  if (found.isNull() && throwIfMissing)
    throwExactSystemError(ENOENT, "%s does not exist or is not executable", name);
  return found;
}

}  // namespace os
