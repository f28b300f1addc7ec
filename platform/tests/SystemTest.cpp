/*
 * Compares macOS system calls with what the Linux host reports itself: the host name with
 * gethostname, the executable's path with /proc/self/exe, and group membership with the passwd and
 * group databases.
 */
#include <SystemConfiguration/SystemConfiguration.h>
#include <mach-o/dyld.h>
#include <membership.h>

#include <gtest/gtest.h>
#include <grp.h>
#include <climits>
#include <pwd.h>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <string>

TEST(SCDynamicStore, LocalHostNameIsTheSystemHostName) {
  char expected[HOST_NAME_MAX + 1] = {};
  // The last byte is held back from the call and stays zero, so the name is terminated even if it
  // fills the rest.
  ASSERT_EQ(0, gethostname(expected, sizeof expected - 1));
  CFStringRef name = SCDynamicStoreCopyLocalHostName(nullptr);
  ASSERT_NE(nullptr, name);
  char buf[HOST_NAME_MAX + 1];
  ASSERT_TRUE(CFStringGetCString(name, buf, sizeof buf, kCFStringEncodingUTF8));
  EXPECT_STREQ(expected, buf);
  CFRelease(name);
}

TEST(Dyld, ExecutablePathAsksForItsSizeThenFills) {
  uint32_t size = 0;
  EXPECT_EQ(-1, _NSGetExecutablePath(nullptr, &size));
  ASSERT_GT(size, 1u);
  // The x filling shows that the call writes its own terminator, since size counts it too.
  std::string buf(size, 'x');
  uint32_t tooSmall = size - 1;
  EXPECT_EQ(-1, _NSGetExecutablePath(&buf[0], &tooSmall));
  // The failing call writes the needed size back, so size - 1 has become size again.
  EXPECT_EQ(size, tooSmall);
  ASSERT_EQ(0, _NSGetExecutablePath(&buf[0], &size));
  char real[PATH_MAX];
  ASSERT_NE(nullptr, realpath("/proc/self/exe", real));
  EXPECT_STREQ(real, buf.c_str());
}

TEST(Membership, IdsRoundTripThroughUuids) {
  uuid_t uu;
  id_t id;
  int type;
  ASSERT_EQ(0, mbr_uid_to_uuid(4242, uu));
  ASSERT_EQ(0, mbr_uuid_to_id(uu, &id, &type));
  EXPECT_EQ(id_t(4242), id);
  // The type is checked along with the number, since a uid and a gid can be equal.
  EXPECT_EQ(ID_TYPE_UID, type);
  ASSERT_EQ(0, mbr_gid_to_uuid(65534, uu));
  ASSERT_EQ(0, mbr_uuid_to_id(uu, &id, &type));
  EXPECT_EQ(id_t(65534), id);
  EXPECT_EQ(ID_TYPE_GID, type);
  uuid_t other = {};
  EXPECT_EQ(ENOENT, mbr_uuid_to_id(other, &id, &type));
}

TEST(Membership, ChecksPrimaryAndSupplementaryGroups) {
  passwd* root = getpwnam("root");
  group* nogroup = getgrnam("nogroup");
  ASSERT_NE(nullptr, root);
  ASSERT_NE(nullptr, nogroup);
  // Copied at once, because getpwnam and getgrnam return static storage that later lookups may
  // overwrite.
  gid_t rootGid = root->pw_gid;
  gid_t nogroupGid = nogroup->gr_gid;
  uuid_t user, primary, other;
  mbr_uid_to_uuid(0, user);
  mbr_gid_to_uuid(rootGid, primary);
  mbr_gid_to_uuid(nogroupGid, other);
  int member = -1;
  ASSERT_EQ(0, mbr_check_membership(user, primary, &member));
  EXPECT_EQ(1, member);
  // member still holds 1 from the check above, so a 0 proves that this call set it. The test
  // relies on root not being in nogroup.
  ASSERT_EQ(0, mbr_check_membership(user, other, &member));
  EXPECT_EQ(0, member);
  // Kinds swapped, and a uid without an account.
  EXPECT_EQ(ENOENT, mbr_check_membership(primary, user, &member));
  uuid_t ghost;
  mbr_uid_to_uuid(3999999999u, ghost);
  EXPECT_EQ(ENOENT, mbr_check_membership(ghost, primary, &member));
}
