/*
 * Sets up a directory tree with its own home, temporary directory and GNUstep configuration, and
 * supplies the environment that points programs at it. That environment also marks the programs,
 * since endDaemons finds them by their TEMP value.
 */
#include "testing/platform/PrivateGnustep.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "testing/TempDir.h"
#include "testing/platform/MarkedProcesses.h"

namespace kttest {

namespace {
const int kDaemonsEndMs = 5000;
const char kWriteConf[] = KT_SOURCE_DIR "/scripts/gnustep-conf.sh";
const int kWriteConfMs = 10000;
// GNUstep refuses a temporary directory that others may enter.
const mode_t kPrivateMode = 0700;
}  // namespace

PrivateGnustep::PrivateGnustep(const std::string& dir, uid_t owner, gid_t group)
    : path_(dir),
      tmp_(dir + "/tmp"),
      home_(dir + "/home"),
      conf_(dir + "/GNUstep.conf"),
      owner_(owner),
      group_(group) {
  // The order matters: the script writes into directories that must exist and belong to the owner,
  // and the first failure skips the rest.
  ok_ = makeDir(path_) && makeDir(tmp_) && makeDir(home_) && writeConf();
}

bool PrivateGnustep::writeConf() const {
  ChildSpec spec;
  spec.program = kWriteConf;
  spec.args = {home_, conf_};
  spec.env = currentEnvironment(env());
  // The user directories it makes are the programs' own.
  spec.uid = owner_;
  spec.gid = group_;
  ChildProcess write(spec);
  return write.waitForExit(kWriteConfMs) && write.status() == 0;
}

bool PrivateGnustep::makeDir(const std::string& dir) const {
  // An existing directory is accepted but keeps its mode; only its owner is set again.
  if (mkdir(dir.c_str(), kPrivateMode) != 0 && errno != EEXIST) return false;
  return owner_ == uid_t(-1) || chown(dir.c_str(), owner_, group_) == 0;
}

Env PrivateGnustep::env() const {
  return {{"HOME", home_},
          {"GNUSTEP_CONFIG_FILE", conf_},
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

// The configuration file lies outside both directories and survives, so it is not written again.
void PrivateGnustep::emptyHome() const {
  removeTree(home_);
  removeTree(tmp_);
  makeDir(home_);
  makeDir(tmp_);
}

}  // namespace kttest
