#include "TempDir.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace kttest {

namespace {

const int kMaxOpenDirs = 16;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  // The walk goes on past what cannot be removed, so that all else goes.
  remove(path);
  return 0;
}

std::string scratchBase() {
  for (const char* var : {"KT_SCRATCH", "TMPDIR"}) {
    const char* value = getenv(var);
    if (value && *value) return value;
  }
  return "/tmp";
}

}  // namespace

TempDir::TempDir(const char* prefix) {
  std::string tmpl = scratchBase() + "/" + prefix + ".XXXXXX";
  if (!mkdtemp(&tmpl[0])) throw std::runtime_error("mkdtemp failed for " + tmpl);
  path_ = tmpl;
}

// What a test left unremovable stays in the scratch root, removed with it.
TempDir::~TempDir() { removeTree(path_); }

std::string TempDir::file(const std::string& name, mode_t mode) const {
  std::string p = sub(name);
  int fd = open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  chmod(p.c_str(), mode);
  return p;
}

std::string TempDir::dir(const std::string& name) const {
  std::string p = sub(name);
  mkdir(p.c_str(), 0700);
  return p;
}

bool removeTree(const std::string& path) {
  nftw(path.c_str(), removeEntry, kMaxOpenDirs, FTW_DEPTH | FTW_PHYS);
  struct stat st;
  return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace kttest
