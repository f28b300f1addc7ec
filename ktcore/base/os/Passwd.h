// A user account record from the account database.
#ifndef OS_PASSWD_H
#define OS_PASSWD_H

#include <pwd.h>
#include <sys/types.h>

#include "plat/MBuf.h"

namespace os {

class Passwd {
public:
  // secure: the strings of the record are wiped when the buffer is given up.
  explicit Passwd(bool secure = false);
  ~Passwd();
  Passwd(const Passwd&) = delete;
  Passwd& operator=(const Passwd&) = delete;

  // Fills the record, by name or by uid, or throws plat::SystemException
  // "getpwnam(<name>)" / "getpwuid(<uid>)" with ": account not found", ": null name"
  // or the system's error text.
  void get(bool byName, const char* name, uid_t uid);
  void getByUid(uid_t uid);

  struct passwd pw;
  plat::MBuf<unsigned char> buf;
  bool found;
};

// The account name of uid (valid while storage lives), or defaultName when
// the look-up fails.
const char* getUserName(Passwd& storage, uid_t uid, const char* defaultName);

}  // namespace os

#endif
