// A scratch directory for one test, removed with its contents at the end, and
// that removal for any other tree a test makes.
#ifndef TESTING_TEMPDIR_H
#define TESTING_TEMPDIR_H

#include <sys/types.h>

#include <string>

namespace kttest {

// Made under $KT_SCRATCH (the scratch root of run-isolated.sh), else $TMPDIR,
// else /tmp; owner-only, as mkdtemp makes it. Throws std::runtime_error when it
// cannot be made.
class TempDir {
public:
  explicit TempDir(const char* prefix = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string sub(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return sub(name); }

  // An empty file or a directory named name inside, with the given mode.
  std::string file(const std::string& name, mode_t mode) const;
  std::string dir(const std::string& name) const;

private:
  std::string path_;
};

// Removes path and everything below it, following no link; true when nothing
// is left at path (a missing path included). The one removal of the tests.
bool removeTree(const std::string& path);

}  // namespace kttest

#endif
