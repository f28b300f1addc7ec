// A scratch directory removed with its contents at the end of a test.
#ifndef OS_TESTS_TEMPDIR_H
#define OS_TESTS_TEMPDIR_H

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the final name over the X's, so it needs a string it may change. If it fails,
    // path_ stays empty and the destructor removes nothing.
    std::string tmpl = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/os-test.XXXXXX";
    path_ = mkdtemp(&tmpl[0]) ? tmpl : std::string();
  }
  ~TempDir() {
    if (!path_.empty()) {
      std::string cmd = "rm -rf '" + path_ + "'";
      if (system(cmd.c_str()) != 0) {
      }
    }
  }
  const std::string& path() const { return path_; }
  std::string sub(const std::string& name) const { return path_ + "/" + name; }

  std::string file(const std::string& name, mode_t mode) const {
    std::string p = sub(name);
    int fd = open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
      close(fd);
    // The umask would cut bits from a mode given to open: under 077, 0755 would become 0700. chmod
    // sets it whole.
    chmod(p.c_str(), mode);
    return p;
  }
  std::string dir(const std::string& name) const {
    std::string p = sub(name);
    mkdir(p.c_str(), 0700);
    return p;
  }

 private:
  std::string path_;
};

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnvVar {
 public:
  ScopedEnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv, which may replace what getenv points to. had_ tells
    // an unset variable from an empty one.
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_)
      old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a literal does.
  const char* name_;
  bool had_;
  std::string old_;
};

#endif
