/*
 * Checks the user and group look-ups against the account database of the machine, and the buffer
 * retry against a scripted look-up. The expected values come from the C library where systems may
 * differ, while root, nobody and nogroup must exist. Failures are compared by their whole message,
 * and one group record is filled by hand to reach the member list without the database.
 */
#include "os/Group.h"
#include "os/Passwd.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <cstring>

#include "os/accountError.h"
#include "plat/Exception.h"

namespace {

const uid_t kUnusedUid = 3999999999u;
const char kUnknownName[] = "no-such-account-kt";

// Takes a plain function pointer, so the lambdas passed in cannot capture. The marker text makes a
// body that throws nothing fail the comparison; exceptions of another type pass through to the
// test.
std::string messageOf(void (*body)()) {
  try {
    body();
  } catch (plat::SystemException& e) {
    return e.str();
  }
  return "<no exception>";
}

}  // namespace

TEST(Passwd, FindsAccountsByNameAndUid) {
  os::Passwd pw;
  pw.get(true, "root", 0);
  EXPECT_TRUE(pw.found);
  EXPECT_EQ(0u, pw.pw.pw_uid);
  EXPECT_STREQ("root", pw.pw.pw_name);
  passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nullptr, nobody);
  // getpwnam returns storage that a later look-up may overwrite, so the uid is copied out before
  // the next one.
  uid_t nobodyUid = nobody->pw_uid;
  pw.getByUid(nobodyUid);
  EXPECT_STREQ("nobody", pw.pw.pw_name);
  EXPECT_NE(nullptr, pw.pw.pw_dir);
}

TEST(Passwd, FailedLookUpsCarryTheirTexts) {
  EXPECT_EQ(std::string("getpwnam(") + kUnknownName + "): account not found",
            messageOf([] { os::Passwd().get(true, kUnknownName, 0); }));
  EXPECT_EQ("getpwuid(3999999999): account not found",
            messageOf([] { os::Passwd().getByUid(kUnusedUid); }));
  EXPECT_EQ("getpwnam(<null>): null name", messageOf([] { os::Passwd().get(true, nullptr, 0); }));
  // The same object is inspected after the throw: found must be false, so a caller that catches
  // the error does not take the record as filled.
  os::Passwd pw;
  EXPECT_THROW(pw.get(true, kUnknownName, 0), plat::SystemException);
  EXPECT_FALSE(pw.found);
}

TEST(Passwd, SecureRecordsStillWork) {
  os::Passwd pw(true);
  pw.getByUid(0);
  EXPECT_STREQ("root", pw.pw.pw_name);
  EXPECT_TRUE(pw.buf.secure);
}

TEST(Passwd, UserNameFallsBackToTheDefault) {
  os::Passwd storage;
  // The returned name lives in storage, which therefore has to outlast its use.
  EXPECT_STREQ("root", os::getUserName(storage, 0, "dflt"));
  EXPECT_STREQ("dflt", os::getUserName(storage, kUnusedUid, "dflt"));
}

TEST(Group, FindsGroupsByNameAndGid) {
  group* nogroup = getgrnam("nogroup");
  ASSERT_NE(nullptr, nogroup);
  gid_t nogroupGid = nogroup->gr_gid;
  os::Group g;
  g.get("nogroup", 0);
  EXPECT_TRUE(g.found);
  EXPECT_EQ(nogroupGid, g.gr.gr_gid);
  // A null name selects the look-up by gid. Reusing the filled object also shows that a new
  // look-up replaces the former record.
  g.get(nullptr, 0);
  EXPECT_STREQ("root", g.gr.gr_name);
}

TEST(Group, FailedLookUpsCarryTheirTexts) {
  EXPECT_EQ("getgrnam: account not found", messageOf([] { os::Group().get(kUnknownName, 0); }));
  EXPECT_EQ("getgrgid: account not found",
            messageOf([] { os::Group().get(nullptr, 3999999999u); }));
}

TEST(Group, LookupTakesNamesThenWholeDecimalNumbers) {
  group* nogroup = getgrnam("nogroup");
  ASSERT_NE(nullptr, nogroup);
  // Kept in a named string because the table below holds only its c_str pointer.
  std::string nogroupGid = std::to_string(nogroup->gr_gid);
  // A name that exists is not numeric; otherwise the text must be digits throughout and fit a gid.
  // 4294967296 is 2^32, one more than 32 bits hold, so it is refused instead of wrapping round to
  // group 0.
  struct Case {
    const char* text;
    bool found;
    bool numeric;
  } cases[] = {
      {"nogroup", true, false},
      {"0", true, true},
      {nogroupGid.c_str(), true, true},
      {"-0", false, false},
      {"0abc", false, false},
      {"+0", false, false},  // digits only: signs and blanks keep a text a name
      {" 0", false, false},
      {"4294967296", false, false},
      {"", false, false},
      {kUnknownName, false, false},
  };
  for (const Case& c : cases) {
    os::Group g;
    // Starts as the opposite of the expected value, so the check fails unless lookup writes the
    // flag, on failure too.
    bool numeric = !c.numeric;
    EXPECT_EQ(c.found, g.lookup(c.text, &numeric)) << c.text;
    EXPECT_EQ(c.numeric, numeric) << c.text;
  }
  os::Group g;
  // The flag pointer is optional, both for a failing and for a succeeding look-up.
  EXPECT_FALSE(g.lookup(nullptr, nullptr));
  EXPECT_TRUE(g.lookup("0", nullptr));
}

TEST(Group, MembershipThroughPrimaryGroupAndDirectoryService) {
  os::Passwd root, nobody;
  root.getByUid(0);
  nobody.get(true, "nobody", 0);
  os::Group rootGroup, nogroup;
  rootGroup.get(nullptr, root.pw.pw_gid);
  nogroup.get("nogroup", 0);
  EXPECT_TRUE(rootGroup.hasMember(root));
  EXPECT_TRUE(rootGroup.isMember(root));
  EXPECT_FALSE(rootGroup.hasMember(nobody));
  EXPECT_FALSE(rootGroup.isMember(nobody));
  // Whether nogroup is the primary group of nobody differs between systems, so the expected answer
  // is computed from the two gids.
  EXPECT_EQ(nobody.pw.pw_gid == nogroup.gr.gr_gid, nogroup.hasMember(nobody));
  // The gid 4000000000 is meant to match neither primary group, which leaves the member list to
  // decide. nobody stands second, so the search has to go past the first entry, and the null
  // pointer ends the list.
  os::Group listed;
  char someone[] = "someone", nobodyName[] = "nobody";
  char* members[] = {someone, nobodyName, nullptr};
  listed.found = true;
  listed.gr.gr_gid = 4000000000u;
  listed.gr.gr_mem = members;
  EXPECT_TRUE(listed.hasMember(nobody));
  EXPECT_FALSE(listed.hasMember(root));
  // A record that was never filled has no members, not even root with gid 0.
  os::Group unfilled;
  EXPECT_FALSE(unfilled.hasMember(root));
  EXPECT_FALSE(unfilled.isMember(root));
}

// The *_r calls answer ERANGE while the buffer is too small: the buffer doubles
// until they fit, and any other answer ends the retry at once.
TEST(AccountBuffer, GrowsWhileTheLookupAnswersErange) {
  // The sizes tried are 1024, 2048, 4096 and 8192. A need of 1025 is met at the second call, and 5
  // * 1024 = 5120 at the fourth, which leaves 8192 bytes. ENOENT and EIO show that an error other
  // than ERANGE is returned as it is.
  struct Case {
    size_t needed;  // the lookup answers ERANGE below this size
    int answer;     // its answer once the buffer is large enough
    int calls;
    int finalSize;
  } cases[] = {
      {0, 0, 1, os::kAccountBufStart},
      {size_t(os::kAccountBufStart) + 1, 0, 2, 2 * os::kAccountBufStart},
      {size_t(os::kAccountBufStart) * 5, ENOENT, 4, 8 * os::kAccountBufStart},
      {0, EIO, 1, os::kAccountBufStart},
  };
  for (const Case& c : cases) {
    plat::MBuf<unsigned char> buf;
    int calls = 0;
    int rc = os::lookupGrowingBuffer(buf, [&](char* data, size_t size) {
      calls++;
      // Compared at each call, since growing the buffer may move it: the look-up must get the
      // current storage and size.
      EXPECT_EQ(reinterpret_cast<char*>(buf.data), data);
      EXPECT_EQ(size_t(buf.size), size);
      return size < c.needed ? ERANGE : c.answer;
    });
    EXPECT_EQ(c.answer, rc) << c.needed;
    EXPECT_EQ(c.calls, calls) << c.needed;
    EXPECT_EQ(c.finalSize, buf.size) << c.needed;
  }
}
