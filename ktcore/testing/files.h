// Helpers for the file and stream tests: small file helpers, a capturing log
// destination, and a child process that runs a check as the account "nobody".
#ifndef TESTING_FILES_H
#define TESTING_FILES_H

#include <fcntl.h>
#include <pwd.h>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace kttest {

inline void writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline mode_t modeOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return mode_t(-1);
  return st.st_mode & 07777;
}

inline uid_t ownerOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return uid_t(-1);
  return st.st_uid;
}

inline const struct passwd* nobody() { return getpwnam("nobody"); }

// Lets every user search dir and the folders above it below /tmp (mkdtemp
// makes the scratch folders owner-only), so that a child as nobody reaches it.
inline void letOthersSearch(const std::string& dir) {
  for (std::string d = dir; d.size() > 1 && d != "/tmp"; d = d.substr(0, d.rfind('/'))) {
    struct stat st;
    if (stat(d.c_str(), &st) == 0 && (st.st_mode & 0111) != 0111)
      chmod(d.c_str(), st.st_mode | 0111);
  }
}

// Runs check in a child process as "nobody"; the child's exit status is the
// result of check (0 for success), 100 + n when the child could not drop.
inline int runAsNobody(const std::function<int()>& check) {
  const struct passwd* pw = nobody();
  if (!pw) return 200;
  uid_t uid = pw->pw_uid;
  gid_t gid = pw->pw_gid;
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(gid) != 0) _exit(101);
    if (setuid(uid) != 0) _exit(102);
    int rc;
    try {
      rc = check();
    } catch (...) {
      rc = 103;
    }
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 300;
}

// A capturing log destination that lives until exit (destinations are never
// unlisted), named "filesCapture"; cleared for each use.
inline CaptureDest& filesCapture() {
  static CaptureDest* dest = new CaptureDest("filesCapture");
  dest->lines.clear();
  return *dest;
}

// Owner and permission cases need a child that loses root's privileges.
#define FILES_REQUIRE_ROOT()                               \
  do {                                                     \
    if (geteuid() != 0 || !::kttest::nobody())             \
      GTEST_SKIP() << "needs root and the account nobody"; \
  } while (0)

}  // namespace kttest

#endif
