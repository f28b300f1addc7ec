/*
 * Looks up a group by name or number and tells whether a user belongs to it. get() fills gr, whose
 * strings lie in buf, and throws on failure, which lookup() turns into false. hasMember() compares
 * the primary group and the entry's own list; isMember() then asks the system's membership
 * service.
 */
#include "os/Group.h"

#include <cerrno>
#include <membership.h>
#include <cstring>

#include "os/Passwd.h"
#include "os/accountError.h"
#include "plat/num.h"

namespace os {

Group::Group() : found(false) { memset(&gr, 0, sizeof gr); }

Group::~Group() {}

void Group::get(const char* name, gid_t gid) {
  memset(&gr, 0, sizeof gr);
  found = false;
  const char* call = name ? "getgrnam" : "getgrgid";
  struct group* entry = nullptr;
  // entry is cleared on each try, so no pointer from an earlier one remains.
  int rc = lookupGrowingBuffer(buf, [&](char* data, size_t size) {
    entry = nullptr;
    return name ? getgrnam_r(name, &gr, data, size, &entry)
                : getgrgid_r(gid, &gr, data, size, &entry);
  });
  if (rc == 0 && entry) {
    found = true;
    return;
  }
  // The _r calls report a missing group as 0 with no entry, not as an error code.
  if (rc == 0) throwExactSystemError(ENOENT, "%s%s", call, kAccountNotFound);
  throw plat::SystemException(call, rc);
}

bool Group::lookup(const char* nameOrNumber, bool* numeric) {
  if (numeric) *numeric = false;
  if (!nameOrNumber) return false;
  try {
    get(nameOrNumber, 0);
    return true;
  } catch (plat::Exception&) {
  }
  // The name is tried first, so a group called "100" wins over the group with number 100.
  unsigned number;
  if (!plat::parseDecimalId(nameOrNumber, &number)) return false;
  try {
    get(nullptr, gid_t(number));
  } catch (plat::Exception&) {
    return false;
  }
  if (numeric) *numeric = true;
  return true;
}

bool Group::hasMember(const Passwd& user) const {
  if (!found || !user.found) return false;
  if (user.pw.pw_gid == gr.gr_gid) return true;
  for (char** member = gr.gr_mem; member && *member; member++)
    if (user.pw.pw_name && strcmp(*member, user.pw.pw_name) == 0) return true;
  return false;
}

bool Group::isMember(const Passwd& user) const {
  if (hasMember(user)) return true;
  if (!found || !user.found) return false;
  uuid_t groupId, userId;
  int member = 0;
  if (mbr_gid_to_uuid(gr.gr_gid, groupId) != 0 || mbr_uid_to_uuid(user.pw.pw_uid, userId) != 0 ||
      mbr_check_membership(userId, groupId, &member) != 0)
    return false;
  return member != 0;
}

}  // namespace os
