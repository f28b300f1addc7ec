/*
 * Checks the texts and canonical names the resolver gives for accounts and groups, first with
 * single look-ups and then inside batches. The early tests rely on entries of the real machine;
 * the last one replaces the account databases through the resolver's static hooks. Those hooks and
 * the current mode are shared by the whole process, so the helper classes and the fixture put them
 * back when they end. A batch has to show the same texts as single look-ups, while reading the
 * databases at most once.
 */
#include "smisc/NameResolverSystemAuth.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TempDir.h"
#include "testing/useEnglish.h"

#include "score/Mode.h"
#include "smisc/AccountSnapshot.h"

namespace {

class NameResolverTest : public ::testing::Test {
protected:
  void SetUp() override { kttest::useEnglish(); }
  // The mode is global, and the owner test switches it to Service; without the reset later tests
  // would run in that mode.
  void TearDown() override { score::currentMode = score::User; }
  smisc::NameResolverSystemAuth resolver;
};

// Names every Debian machine has, and names and numbers none has.
const char kNoAccount[] = "no-such-account-here";
// Fits an unsigned 32-bit id, so it is a well-formed number that fails for want of an account,
// unlike "-1" or "1x".
const char kNoId[] = "4000000000";

}  // namespace

// A name found as written shows the full name, then the name; one found by number shows the number
// and the account, as in "root (0=root)". Names are tried before numbers, and case matters, so
// "Root" is unknown.
TEST_F(NameResolverTest, UserDisplayNames) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"root", "root (root)"},
      {"daemon", "daemon (daemon)"},
      {"0", "root (0=root)"},
      {"65534", "nobody (65534=nobody)"},
      {"Root", "Unknown user (Root)"},
      {kNoAccount, "Unknown user (no-such-account-here)"},
      {kNoId, "Unknown user (4000000000)"},
      {"-1", "Unknown user (-1)"},
      {"1x", "Unknown user (1x)"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.text, resolver.displayName(c.name, nullptr, false).c_str()) << c.name;
}

// Groups have no full name, so a known name stands alone and a number gets the name behind it, as
// in "65534 (=nogroup)".
TEST_F(NameResolverTest, GroupDisplayNames) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"root", "root"},
      {"nogroup", "nogroup"},
      {"0", "0 (=root)"},
      {"65534", "65534 (=nogroup)"},
      {kNoAccount, "Unknown group (no-such-account-here)"},
      {kNoId, "Unknown group (4000000000)"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.text, resolver.displayName(c.name, nullptr, true).c_str()) << c.name;
}

// An empty user name stands for the account that runs the server: the process's own uid in User
// mode, uid 0 in Service mode.
TEST_F(NameResolverTest, EmptyUserNameIsTheServerOwner) {
  struct passwd* me = getpwuid(getuid());
  ASSERT_NE(nullptr, me);
  EXPECT_EQ(std::string("Corvane Server owner [") + me->pw_name + "]",
            resolver.displayName("", nullptr, false).c_str());
  score::currentMode = score::Service;
  EXPECT_STREQ("Corvane Server owner [root]", resolver.displayName("", nullptr, false).c_str());
}

// A name or number is resolved to an id, and the id back to the name the database has. What can't
// be resolved comes back unchanged, and so does the empty name, which has no owner meaning here.
TEST_F(NameResolverTest, CanonicalNames) {
  const struct {
    const char* name;
    bool group;
    const char* canonical;
  } cases[] = {
      {"root", false, "root"},        {"0", false, "root"},
      {"65534", false, "nobody"},     {kNoAccount, false, kNoAccount},
      {"65534", true, "nogroup"},     {"nogroup", true, "nogroup"},
      {kNoAccount, true, kNoAccount}, {"", false, ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.canonical, resolver.canonicalName(c.name, c.group).c_str()) << c.name;
}

namespace {

// A name service configuration of the test's own.
class NameServiceConfig {
public:
  // The resolver keeps only the pointer into path_, so this object has to live as long as look-ups
  // may read the configuration.
  explicit NameServiceConfig(const std::string& text) : path_(dir_ / "nsswitch.conf") {
    std::ofstream(path_) << text;
    smisc::NameResolverSystemAuth::nameServiceConfig = path_.c_str();
  }
  ~NameServiceConfig() { smisc::NameResolverSystemAuth::nameServiceConfig = kSystemConfig; }
  const char* path() const { return path_.c_str(); }

private:
  static constexpr const char* kSystemConfig = "/etc/nsswitch.conf";
  // Declared before path_, which is built from it.
  kttest::TempDir dir_;
  std::string path_;
};

}  // namespace

// Both the passwd and the group line must be present and name only sources that can be enumerated
// in full. One "ldap", "sss" or bracketed action is enough to refuse the snapshot, because a name
// missing from it could still be found by a look-up.
TEST(AccountSnapshot, OnlySourcesListedWholeMakeASnapshotComplete) {
  const struct {
    const char* config;
    bool whole;
  } cases[] = {
      {"passwd: files systemd\ngroup: files systemd\nhosts: files dns\n", true},
      {"# comment\npasswd:   files # local\ngroup: files\n", true},
      {"passwd: files\ngroup: files ldap\n", false},
      {"passwd: files sss\ngroup: files\n", false},
      {"passwd: files [NOTFOUND=return] systemd\ngroup: files\n", false},
      {"passwd: files\n", false},  // the library's own choice for groups
      {"passwd:\ngroup: files\n", false},
      {"passwd: files\ngroup: files\npasswd: ldap\n", true},  // the first line counts
  };
  for (const auto& c : cases) {
    NameServiceConfig config(c.config);
    EXPECT_EQ(c.whole, smisc::AccountSnapshot::listsEverything(config.path())) << c.config;
  }
  // A configuration that can't be read counts as incomplete, so a batch falls back to single
  // look-ups.
  EXPECT_FALSE(smisc::AccountSnapshot::listsEverything("/no/such/nsswitch.conf"));
}

// Every account and group of the machine, by name and by number, and names
// no database has, read from the snapshot as from single look-ups.
TEST_F(NameResolverTest, ABatchShowsWhatSingleLookUpsShow) {
  std::vector<std::pair<std::string, bool>> names = {
      {kNoAccount, false}, {kNoId, false}, {"", false},  {"1x", false},
      {kNoAccount, true},  {kNoId, true},  {"-1", true}, {"Root", false}};
  setpwent();
  // The fields are copied into strings at once, since the next getpwent call may reuse its
  // storage.
  while (struct passwd* pw = getpwent()) {
    names.push_back({pw->pw_name, false});
    names.push_back({std::to_string(pw->pw_uid), false});
  }
  endpwent();
  setgrent();
  while (struct group* gr = getgrent()) {
    names.push_back({gr->gr_name, true});
    names.push_back({std::to_string(gr->gr_gid), true});
  }
  endgrent();
  // Taken while no batch exists, so these are the texts of plain look-ups.
  std::vector<std::string> single;
  for (const auto& n : names)
    single.push_back(resolver.displayName(n.first.c_str(), nullptr, n.second).c_str());
  // The first configuration lets the batch use a snapshot; with "nis" it has to look names up
  // singly and remember the texts. The file steers only this choice, not the C library's own
  // look-ups.
  for (const char* config : {"passwd: files\ngroup: files\n", "passwd: nis\ngroup: nis\n"}) {
    SCOPED_TRACE(config);
    // Must be in place before the batch's first look-up, which is when the configuration is read.
    NameServiceConfig nss(config);
    smisc::NameResolverSystemAuth::Batch batch(resolver);
    // The second round asks for names already resolved, so remembered texts are compared as well.
    for (int twice = 0; twice < 2; twice++)
      for (size_t i = 0; i < names.size(); i++)
        EXPECT_EQ(single[i],
                  resolver.displayName(names[i].first.c_str(), nullptr, names[i].second).c_str())
            << names[i].first << (names[i].second ? " (group)" : "");
  }
}

namespace {

// The account databases as the test makes them, read into each batch's snapshot.
class FakeAccounts {
public:
  // The configuration names only "files", which makes a batch take a snapshot and so call
  // readInto.
  FakeAccounts() : nss_("passwd: files\ngroup: files\n") {
    current_ = this;
    smisc::NameResolverSystemAuth::readAccounts = &readInto;
  }
  ~FakeAccounts() {
    smisc::NameResolverSystemAuth::readAccounts = kSystemReader;
    current_ = nullptr;
  }
  void addUser(const char* name, unsigned uid, const char* gecos) {
    users_.push_back({name, uid, gecos});
  }
  void addGroup(const char* name, unsigned gid) { groups_.push_back({name, gid, ""}); }
  int reads() const { return reads_; }

private:
  // The hook is a plain function pointer and carries no object, so the data is reached through
  // current_; one FakeAccounts can be active at a time.
  static void readInto(smisc::AccountSnapshot& accounts) {
    current_->reads_++;
    for (const auto& u : current_->users_) accounts.addUser(u);
    for (const auto& g : current_->groups_) accounts.addGroup(g);
  }

  static FakeAccounts* current_;
  // Filled from the hook at program start, before a test puts readInto there.
  static void (*const kSystemReader)(smisc::AccountSnapshot&);
  NameServiceConfig nss_;
  std::vector<smisc::AccountSnapshot::Account> users_, groups_;
  int reads_ = 0;
};

FakeAccounts* FakeAccounts::current_ = nullptr;
void (*const FakeAccounts::kSystemReader)(smisc::AccountSnapshot&) =
    smisc::NameResolverSystemAuth::readAccounts;

}  // namespace

// A refresh holds one batch: the databases are read once for all its names, as they were
// at its first look-up, and an account or group made between two refreshes shows in the
// second.
TEST_F(NameResolverTest, EachBatchReadsTheDatabasesOnceAndAnew) {
  FakeAccounts db;
  db.addUser("alice", 2001, "Alice Archer,Room 1");
  auto shown = [&](const char* name, bool isGroup) {
    return std::string(resolver.displayName(name, nullptr, isGroup).c_str());
  };
  {
    smisc::NameResolverSystemAuth::Batch refresh(resolver);
    // This first look-up takes the snapshot, not the Batch constructor. The full name ends at the
    // first comma, so "Alice Archer,Room 1" gives "Alice Archer".
    EXPECT_EQ("Alice Archer (alice)", shown("alice", false));
    EXPECT_EQ("Unknown user (bob)", shown("bob", false));
    // Made while the refresh runs: not in its snapshot.
    db.addUser("bob", 2002, "Bob Baker");
    db.addGroup("staff", 3001);
    EXPECT_EQ("Unknown user (bob)", shown("bob", false));
    EXPECT_EQ("Unknown group (staff)", shown("staff", true));
    // The id index comes from the same snapshot, so bob's number is as unknown as his name.
    EXPECT_EQ("Unknown user (2002)", shown("2002", false));
  }
  // Five look-ups, including repeated and unknown names, caused a single read.
  EXPECT_EQ(1, db.reads());
  {
    // The end of the block above closed the only open batch and dropped its snapshot, so this one
    // starts empty and reads again.
    smisc::NameResolverSystemAuth::Batch refresh(resolver);
    EXPECT_EQ("Bob Baker (bob)", shown("bob", false));
    // No user is named "2002", so the number is tried as a uid and the text shows both.
    EXPECT_EQ("Bob Baker (2002=bob)", shown("2002", false));
    EXPECT_EQ("staff", shown("staff", true));
    EXPECT_EQ("3001 (=staff)", shown("3001", true));
    EXPECT_EQ("Alice Archer (alice)", shown("alice", false));
  }
  EXPECT_EQ(2, db.reads());
}
