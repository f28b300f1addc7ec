// A group record from the account database, with membership tests.
#ifndef OS_GROUP_H
#define OS_GROUP_H

#include <grp.h>
#include <sys/types.h>

#include "plat/MBuf.h"

namespace os {

class Passwd;

class Group {
public:
  Group();
  ~Group();
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  // By name, or by gid when name is null; throws plat::SystemException
  // "getgrnam" / "getgrgid" with ": account not found" or the system's error text.
  void get(const char* name, gid_t gid);
  // By name, else by the whole unsigned decimal number; numeric (may be null)
  // reports that the number was used. False when neither finds a group.
  bool lookup(const char* nameOrNumber, bool* numeric);

  // The user's primary group, or a name of the member list.
  bool hasMember(const Passwd& user) const;
  // hasMember, else the directory service's answer (false when it fails).
  bool isMember(const Passwd& user) const;

  struct group gr;
  plat::MBuf<unsigned char> buf;
  bool found;
};

}  // namespace os

#endif
