// Directory-service membership with the Darwin names, over the account
// database and getgrouplist. Identifiers are encoded into UUIDs with fixed
// prefixes for users and for groups, so they decode without any store.
#ifndef PLATFORM_MEMBERSHIP_H
#define PLATFORM_MEMBERSHIP_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char uuid_t[16];

enum { ID_TYPE_UID = 0, ID_TYPE_GID = 1 };

// 0 on success, otherwise an errno value.
int mbr_uid_to_uuid(uid_t uid, uuid_t uu);
int mbr_gid_to_uuid(gid_t gid, uuid_t uu);
// ENOENT when uu is neither encoding.
int mbr_uuid_to_id(const uuid_t uu, id_t* id, int* idType);
// *isMember is 1 when the user's primary group or supplementary groups hold the
// group. ENOENT when the user has no account or the UUIDs are of the wrong kind.
int mbr_check_membership(const uuid_t user, const uuid_t group, int* isMember);

#ifdef __cplusplus
}
#endif

#endif
