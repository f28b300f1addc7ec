#include "testing/platform/PrivateGnustep.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "testing/TempDir.h"
#include "testing/platform/MarkedProcesses.h"

namespace kttest {

namespace {
const int kDaemonsEndMs = 5000;
// GNUstep refuses a temporary directory that others may enter.
const mode_t kPrivateMode = 0700;
}  // namespace

PrivateGnustep::PrivateGnustep(const std::string& dir, uid_t owner, gid_t group)
    : path_(dir), tmp_(dir + "/tmp"), home_(dir + "/home"), owner_(owner), group_(group) {
  ok_ = makeDir(path_) && makeDir(tmp_) && makeDir(home_);
}

bool PrivateGnustep::makeDir(const std::string& dir) const {
  if (mkdir(dir.c_str(), kPrivateMode) != 0 && errno != EEXIST) return false;
  return owner_ == uid_t(-1) || chown(dir.c_str(), owner_, group_) == 0;
}

Env PrivateGnustep::env() const {
  return {{"HOME", home_},
          {"GNUSTEP_USER_ROOT", home_ + "/GNUstep"},
          {"TEMP", tmp_},
          {"TMP", tmp_},
          {"TMPDIR", tmp_}};
}

bool PrivateGnustep::endDaemons(std::string* left) const {
  std::string what;
  bool ended = endMarkedProcesses("TEMP", tmp_, kDaemonsEndMs, &what);
  if (left) *left = what;
  return ended;
}

void PrivateGnustep::emptyHome() const {
  removeTree(home_);
  removeTree(tmp_);
  makeDir(home_);
  makeDir(tmp_);
}

}  // namespace kttest
