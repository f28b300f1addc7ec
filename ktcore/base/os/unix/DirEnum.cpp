/*
 * Lists a directory with readdir, leaving out "." and "..". path_ holds the directory with its
 * slash up to dirLen_, and next() replaces what follows with the entry's name, so a returned name
 * or path is good only until the next call.
 */
#include "os/DirEnum.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "plat/Assert.h"
#include "plat/Exception.h"

namespace os {

namespace {
DIR* openDir(const char* path) {
  if (path) return opendir(path);
  // Fails as opendir would, so the constructor handles null on the same path.
  errno = EINVAL;
  return nullptr;
}

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}
}  // namespace

DirEnum::DirEnum(const char* dirPath) : dir_(openDir(dirPath)), entry_(nullptr), dirLen_(0) {
  if (!dir_) throw plat::StdlibException("opendir(%s)", dirPath ? dirPath : "<null>");
  path_.append(dirPath);
  int dirLen = path_.length();
  if (dirLen > 0 && path_.c_str()[dirLen - 1] != '/') path_.append("/");
  dirLen = path_.length();
  if (!(dirLen > 0)) {
    // No destructor runs for a constructor that throws, so the directory is closed first.
    closedir(dir_);
    PLAT_CHECK(dirLen > 0);
  }
  dirLen_ = dirLen;
}

DirEnum::~DirEnum() {
  if (closedir(dir_) != 0) fprintf(stderr, "closedir: %s\n", strerror(errno));
}

const char* DirEnum::next() {
  // readdir gives null at the end and on failure alike; only an errno cleared beforehand tells
  // them apart.
  errno = 0;
  while ((entry_ = readdir(dir_)) != nullptr) {
    if (isDotOrDotDot(entry_->d_name)) continue;
    path_.replace(dirLen_, path_.length(), entry_->d_name);
    return entry_->d_name;
  }
  if (errno != 0) throw plat::SystemException("readdir", errno);
  path_.replace(dirLen_, path_.length(), "");
  return nullptr;
}

const char* DirEnum::path() const { return entry_ ? path_.c_str() : nullptr; }

}  // namespace os
