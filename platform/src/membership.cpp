/*
 * Maps user and group ids to UUIDs and back without a directory: a fixed prefix tells the kind and
 * the id itself fills the rest, so no id is looked up to be converted. A membership check decodes
 * both UUIDs, then asks the system's account and group databases. Failures come back as errno
 * values, not through errno.
 */
#include <membership.h>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <cstring>

#include <vector>

namespace {

// The first 12 bytes mark the kind; the last 4 hold the id, big-endian.
const unsigned char kUserPrefix[12] = {0xFF, 0xFF, 0xEE, 0xEE, 0xDD, 0xDD,
                                       0xCC, 0xCC, 0xBB, 0xBB, 0xAA, 0xAA};
const unsigned char kGroupPrefix[12] = {0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF,
                                        0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF};
const size_t kPrefixLen = sizeof kUserPrefix;
const size_t kPwBufStart = 1024;
const int kGroupsStart = 64;

// Writes the highest byte first: id 501 (0x1F5) ends the UUID with 00 00 01 F5, which idOf shifts
// back together.
void encode(const unsigned char* prefix, unsigned id, uuid_t uu) {
  memcpy(uu, prefix, kPrefixLen);
  for (int i = 0; i < 4; i++) uu[kPrefixLen + i] = (unsigned char)(id >> (8 * (3 - i)));
}

unsigned idOf(const uuid_t uu) {
  unsigned id = 0;
  for (int i = 0; i < 4; i++) id = (id << 8) | uu[kPrefixLen + i];
  return id;
}

// 0 and the account's name and primary group, or an errno value.
int lookUpUser(uid_t uid, std::vector<char>* name, gid_t* gid) {
  std::vector<char> buf(kPwBufStart);
  for (;;) {
    passwd pw;
    passwd* found = nullptr;
    int rc = getpwuid_r(uid, &pw, buf.data(), buf.size(), &found);
    if (rc == ERANGE) {
      // The record's strings did not fit: try again with twice the room, 1024, 2048, 4096 and so
      // on.
      buf.resize(buf.size() * 2);
      continue;
    }
    if (rc != 0) return rc;
    if (!found) return ENOENT;
    // pw_name points into buf, which goes on return, so the name is copied, with its NUL for use
    // as a C string.
    name->assign(pw.pw_name, pw.pw_name + strlen(pw.pw_name) + 1);
    *gid = pw.pw_gid;
    return 0;
  }
}

bool inGroupList(const char* user, gid_t primary, gid_t group) {
  std::vector<gid_t> groups(kGroupsStart);
  int count = int(groups.size());
  while (getgrouplist(user, primary, groups.data(), &count) < 0) {
    // On failure count may hold the number needed: 70 groups for 64 slots resize to 70. Where it
    // is no larger than the present size, doubling keeps the loop moving on.
    groups.resize(size_t(count) > groups.size() ? size_t(count) : groups.size() * 2);
    count = int(groups.size());
  }
  for (int i = 0; i < count; i++)
    if (groups[size_t(i)] == group) return true;
  return false;
}

}  // namespace

extern "C" int mbr_uid_to_uuid(uid_t uid, uuid_t uu) {
  encode(kUserPrefix, unsigned(uid), uu);
  return 0;
}

extern "C" int mbr_gid_to_uuid(gid_t gid, uuid_t uu) {
  encode(kGroupPrefix, unsigned(gid), uu);
  return 0;
}

// An unknown prefix gives ENOENT and leaves both outputs as they were.
extern "C" int mbr_uuid_to_id(const uuid_t uu, id_t* id, int* idType) {
  if (memcmp(uu, kUserPrefix, kPrefixLen) == 0)
    *idType = ID_TYPE_UID;
  else if (memcmp(uu, kGroupPrefix, kPrefixLen) == 0)
    *idType = ID_TYPE_GID;
  else
    return ENOENT;
  *id = id_t(idOf(uu));
  return 0;
}

// Takes a user and a group in that order; other kinds give ENOENT. isMember is written only when 0
// is returned. The primary group is compared first, which spares the group list when it matches.
extern "C" int mbr_check_membership(const uuid_t user, const uuid_t group, int* isMember) {
  id_t uid, gid;
  int userType, groupType;
  if (mbr_uuid_to_id(user, &uid, &userType) != 0 || userType != ID_TYPE_UID ||
      mbr_uuid_to_id(group, &gid, &groupType) != 0 || groupType != ID_TYPE_GID)
    return ENOENT;
  std::vector<char> name;
  gid_t primary;
  int rc = lookUpUser(uid_t(uid), &name, &primary);
  if (rc != 0) return rc;
  *isMember = primary == gid_t(gid) || inGroupList(name.data(), primary, gid_t(gid)) ? 1 : 0;
  return 0;
}
