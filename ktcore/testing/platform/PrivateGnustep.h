// GNUstep's directories for the programs a test or benchmark starts: a home,
// below which GNUstep keeps the user directories (defaults, caches; named in a
// configuration file of its own, since GNUstep ignores HOME), and its
// temporary directory (TEMP/TMP, where its daemons register), so that the daemons
// the programs start are the caller's own, ended with it, and those of other
// programs on the machine change nothing.
#ifndef TESTING_PLATFORM_PRIVATEGNUSTEP_H
#define TESTING_PLATFORM_PRIVATEGNUSTEP_H

#include <sys/types.h>

#include <string>

#include "testing/platform/ChildProcess.h"

namespace kttest {

class PrivateGnustep {
public:
  // Below dir, which is made when missing: dir/home, dir/tmp and the
  // configuration file dir/GNUstep.conf, the directories given to owner
  // and group unless they are -1 (the programs' user must be able to change
  // them). Check ok().
  explicit PrivateGnustep(const std::string& dir, uid_t owner = uid_t(-1), gid_t group = gid_t(-1));
  PrivateGnustep(const PrivateGnustep&) = delete;
  PrivateGnustep& operator=(const PrivateGnustep&) = delete;

  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  const std::string& home() const { return home_; }
  // The temporary directory; one below it is still swept by endDaemons.
  const std::string& tmp() const { return tmp_; }
  // The variables a program runs with: HOME, GNUSTEP_CONFIG_FILE, TEMP, TMP
  // and TMPDIR.
  Env env() const;
  // Ends the daemons (gdnc, gpbs) that the programs started and waits for them;
  // false, with what is left in left (when given), when some did not end. Its
  // user calls it (or sweeps a directory above): the directories stay, the
  // caller's to remove.
  bool endDaemons(std::string* left = nullptr) const;
  // Empties the home and the temporary directory, as on a first start.
  void emptyHome() const;

private:
  bool makeDir(const std::string& dir) const;
  bool writeConf() const;

  std::string path_, tmp_, home_, conf_;
  uid_t owner_;
  gid_t group_;
  bool ok_ = false;
};

}  // namespace kttest

#endif
