/*
 * Runs the configuration file store against a temporary directory tree that stands in for the
 * system and user directories. Each test writes the files it needs, reads one level or both into a
 * private configuration, and checks the values and priorities that result. Preferences are level
 * 10 and policy is level 30. Further tests cover files that cannot be read, which must stop a
 * level with an exact message, and changes written back to the user's own file.
 */
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ktutil/ConfigStoreFile.h"
#include "os/AppInfo.h"
#include "os/executable.h"
#include "plat/Configuration.h"
#include "plat/Exception.h"
#include "plat/IntParameter.h"
#include "plat/StringParameter.h"
#include "plat/fileOps.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using ktutil::ConfigStoreFile;

// Serves both as the application name and as the name of its files in each directory.
const char kApp[] = "storetest";

// Replaces the content of an existing file. The directory must exist already, as a failed open is
// not reported.
void writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own configuration and directory tree. The locations in AppInfo are static
// and outlive a test, so SetUp assigns them anew each time; a test may therefore clear them
// without affecting the next.
class ConfigFiles : public ::testing::Test {
protected:
  // conf is declared before the parameters because they register with it while being constructed.
  // fixed carries the "noPolicy" option, which the policy test relies on.
  ConfigFiles()
      : conf("StoreTest"),
        depth("Depth", "depth", 1, false, &conf),
        name("Name", "name", "", false, &conf),
        fixed("Fixed", "fixed", 0, false, &conf, INT_MIN, INT_MAX, "noPolicy") {}

  void SetUp() override {
    tmp = std::make_unique<kttest::TempDir>("store");
    root = tmp->path();
    os::AppInfo::set(kApp, "Co", "wyx", nullptr, kApp);
    os::AppInfo::systemConfigDir = plat::String((root + "/etc").c_str());
    os::AppInfo::userConfigDir = plat::String((root + "/user/config.d").c_str());
    os::AppInfo::userConfigFile = plat::String((root + "/user/config.d/" + kApp).c_str());
    plat::mkDirRecursive((root + "/etc/config.d").c_str(), false, false);
    plat::mkDirRecursive((root + "/etc/policy.d").c_str(), false, false);
    plat::mkDirRecursive((root + "/user/config.d").c_str(), false, false);
  }
  void TearDown() override { tmp.reset(); }

  std::string etc(const std::string& rest) const { return root + "/etc/" + rest; }
  std::string user(const std::string& rest) const { return root + "/user/config.d/" + rest; }

  std::unique_ptr<kttest::TempDir> tmp;
  std::string root;
  plat::Configuration conf;
  plat::IntParameter depth;
  plat::StringParameter name;
  plat::IntParameter fixed;
};

// Order matters because a later file overrides an earlier one. The expected lists also pin down
// that common.custom is not looked for in the user directory or for policy, and that policy takes
// nothing from the user directory.
TEST_F(ConfigFiles, ListsInReadingOrder) {
  ConfigStoreFile store;
  std::string own = std::string(os::getModuleDir().c_str()) + "/wyx/";
  std::string app = kApp;
  std::vector<std::string> preference = {
      own + "config.d/common",
      own + "config.d/common.custom",
      own + "config.d/" + app,
      etc("config.d/common"),
      etc("config.d/common.custom"),
      etc("config.d/" + app),
      user("common"),
      user(app),
  };
  std::vector<std::string> policy = {
      own + "policy.d/common",
      own + "policy.d/" + app,
      etc("policy.d/common"),
      etc("policy.d/" + app),
  };
  std::vector<std::string> got10, got30;
  for (const plat::String& f : store.files(10)) got10.push_back(f.c_str());
  for (const plat::String& f : store.files(30)) got30.push_back(f.c_str());
  EXPECT_EQ(got10, preference);
  EXPECT_EQ(got30, policy);
}

TEST_F(ConfigFiles, UnsetDirectoriesAddNoFiles) {
  os::AppInfo::systemConfigDir = plat::String();
  os::AppInfo::userConfigDir = plat::String();
  ConfigStoreFile store;
  std::string own = std::string(os::getModuleDir().c_str()) + "/wyx/";
  for (int level : {10, 30}) {
    for (const plat::String& f : store.files(level)) {
      std::string path = f.c_str();
      // rfind with position 0 matches only at the start, so this tests for a prefix.
      EXPECT_EQ(path.rfind(own, 0), 0u) << path;
    }
  }
  // Of the eight preference files, three system and two user ones drop out; of the four policy
  // files, the two system ones do.
  EXPECT_EQ(store.files(10).size(), 3u);
  EXPECT_EQ(store.files(30).size(), 2u);
}

TEST_F(ConfigFiles, NoFilesChangeNothing) {
  ConfigStoreFile store;
  EXPECT_NO_THROW(store.read(true, &conf));
  // Priority 0 shows that the parameter still has its default and was not set by a read.
  EXPECT_EQ(depth.getPriority(), 0);
  EXPECT_EQ(name.getPriority(), 0);
}

// An absent file is passed over silently, but the verbose line still records
// that it was looked for: every file of both levels, in reading order.
TEST_F(ConfigFiles, EveryFileLookedForIsLoggedAbsentOnesToo) {
  writeFile(etc("config.d/common"), "Depth=2\n");
  kttest::CaptureDest dest("storetestcapture");
  // The level in this log setting has to be high enough to let the verbose lines through to the
  // capture.
  kttest::ScopedLog log("FileConfig:storetestcapture:110");
  ConfigStoreFile store;
  store.read(true, &conf);
  std::vector<std::string> expected;
  for (int level : {10, 30})
    for (const plat::String& f : store.files(level))
      expected.push_back(std::string("Looking for StoreTest config in ") + f.c_str());
  std::vector<std::string> all = dest.textsFrom("FileConfig"), looking;
  for (const std::string& text : all)
    if (text.rfind("Looking for ", 0) == 0) looking.push_back(text);
  // Compares the whole sequence, so a missing, repeated or misplaced line fails.
  EXPECT_EQ(looking, expected);
  EXPECT_EQ(1, std::count(all.begin(), all.end(),
                          "Reading StoreTest config from " + etc("config.d/common")));
}

// Depth is 2, then 3, then 4 as the level 10 files are read in turn, while Name keeps the value of
// the only file that sets it. Policy then raises Depth to 6 at priority 30, but fixed refuses the
// 9 and stays at 5 with priority 10.
TEST_F(ConfigFiles, LaterFileWinsWithinALevelAndPolicyWinsOverAll) {
  writeFile(etc("config.d/common"), "Depth=2\nName=system\nFixed=5\n");
  writeFile(etc("config.d/common.custom"), "Depth=3\n");
  writeFile(user(kApp), "Depth=4\n");
  ConfigStoreFile store;
  store.readLevel(10, &conf);
  EXPECT_EQ(depth.getValue(), 4);
  EXPECT_EQ(depth.getPriority(), 10);
  EXPECT_STREQ(name.getValue(), "system");

  writeFile(etc("policy.d/common"), "Name=policy\nFixed=9\n");
  writeFile(etc(std::string("policy.d/") + kApp), "Depth=6\n");
  store.read(true, &conf);
  EXPECT_EQ(depth.getValue(), 6);
  EXPECT_EQ(depth.getPriority(), 30);
  EXPECT_STREQ(name.getValue(), "policy");
  EXPECT_EQ(fixed.getValue(), 5);
  EXPECT_EQ(fixed.getPriority(), 10);
}

// With config.d itself a plain file, opening a path below it fails with "not a directory" rather
// than "no such file". Both must count as absent, so that reading goes on to the user's file and
// yields 7.
TEST_F(ConfigFiles, NotADirectoryIsMissing) {
  plat::rmDir(etc("config.d").c_str(), true);
  writeFile(etc("config.d"), "Depth=8\n");
  writeFile(user("common"), "Depth=7\n");
  ConfigStoreFile store;
  EXPECT_NO_THROW(store.readLevel(10, &conf));
  EXPECT_EQ(depth.getValue(), 7);
}

// A folder, pipe, socket or device where a file belongs stops its level as an
// unreadable file does, in preferences as in policy: the files before it stay
// applied, those after it are not read, and the open never waits on a pipe.
TEST_F(ConfigFiles, NoRegularFileStopsTheLevel) {
  enum Kind { Folder, Pipe, Socket, Device };
  struct Case {
    int level;
    std::string path;
    Kind kind;
    std::string why;  // after the path
  };
  const std::string pref = etc(std::string("config.d/") + kApp);
  const std::string policy = etc(std::string("policy.d/") + kApp);
  const std::string notRegular = ", not a regular file; it is not read";
  const Case cases[] = {
      {10, pref, Folder, "\"" + pref + "\" is a directory" + notRegular},
      {10, pref, Pipe, "\"" + pref + "\" is a named pipe" + notRegular},
      {10, pref, Socket, "Error opening \"" + pref + "\": No such device or address (6)"},
      {10, pref, Device, "\"" + pref + "\" is a device" + notRegular},
      {30, policy, Folder, "\"" + policy + "\" is a directory" + notRegular},
      {30, policy, Pipe, "\"" + policy + "\" is a named pipe" + notRegular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    switch (c.kind) {
      case Folder:
        ASSERT_EQ(0, mkdir(c.path.c_str(), 0700));
        break;
      case Pipe:
        ASSERT_EQ(0, mkfifo(c.path.c_str(), 0600));
        break;
      case Socket: {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        // Strictly less, to leave room for the terminating null that strcpy writes.
        ASSERT_LT(c.path.size(), sizeof addr.sun_path);
        strcpy(addr.sun_path, c.path.c_str());
        ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        // Closing the descriptor leaves the socket's file in place, and the file is what the case
        // needs.
        close(fd);
        break;
      }
      case Device:
        // The link is followed when opened, so the reader meets a device without the test having
        // to create one, which would need privileges.
        ASSERT_EQ(0, symlink("/dev/null", c.path.c_str()));
        break;
    }
    // The parameters are shared by the cases, so what an earlier case read at this level is
    // dropped first.
    depth.unsetParam(c.level, true);
    name.unsetParam(c.level, true);
    // This file comes before the irregular one in its level, so its Depth must survive the
    // exception.
    writeFile(etc(c.level == 30 ? "policy.d/common" : "config.d/common.custom"), "Depth=2\n");
    writeFile(user("common"), "Name=after\n");  // read after it in preferences
    ConfigStoreFile store;
    try {
      store.readLevel(c.level, &conf);
      ADD_FAILURE() << "no exception";
    } catch (const plat::Exception& e) {
      EXPECT_EQ(std::string(e.str()), "Error reading " + c.path + ": " + c.why);
    }
    EXPECT_EQ(depth.getValue(), 2);
    // Name would be "after" if a preference read had gone on past the irregular file.
    EXPECT_STREQ(name.getValue(), "");
    // The cases of a level reuse one path, so it must be cleared before the next can create its
    // object there. Only the folder goes by rmdir; unlink takes the others and removes the link,
    // not the device behind it.
    if (!plat::tryRmDir(c.path.c_str(), false)) {
      ASSERT_EQ(0, unlink(c.path.c_str()));
    }
  }
}

// A permission denied is a failure, not a missing file. Root reads every
// file, so the reading runs in a child that has become "nobody".
TEST_F(ConfigFiles, PermissionDeniedStopsTheLevel) {
  const struct passwd* pw = getpwnam("nobody");
  if (geteuid() != 0 || !pw) GTEST_SKIP() << "needs root and the account nobody";
  // Adds search permission to the temporary root and its parents up to /tmp, so that the path to
  // the tree does not shut out the other account.
  for (std::string d = root; d.size() > 1 && d != "/tmp"; d = d.substr(0, d.rfind('/'))) {
    struct stat st;
    if (stat(d.c_str(), &st) == 0) chmod(d.c_str(), st.st_mode | 0111);
  }
  writeFile(etc("config.d/common"), "Depth=2\n");
  chmod(etc("config.d/common").c_str(), 0600);
  std::string expected = "Error reading " + etc("config.d/common") + ": ";
  uid_t uid = pw->pw_uid;
  gid_t gid = pw->pw_gid;
  pid_t pid = fork();
  if (pid == 0) {
    // The group must change first: after setuid the process no longer has the right to change it.
    if (setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
    try {
      ConfigStoreFile store;
      store.readLevel(10, &conf);
    } catch (const plat::Exception& e) {
      // The child reports by exit status: 0 for the expected message with Depth still at its
      // default of 1, 2 if it could not change account, 3 for a wrong message or value, 4 if
      // nothing was thrown. _exit skips the exit handlers and buffered output inherited from the
      // test process.
      _exit(std::string(e.str()).rfind(expected, 0) == 0 && depth.getValue() == 1 ? 0 : 3);
    }
    _exit(4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ConfigFiles, UserFileOperations) {
  ConfigStoreFile store;
  EXPECT_FALSE(store.userFileExists());
  // Removing from a file that does not exist must not create it.
  store.removeParam(&depth);
  EXPECT_FALSE(store.userFileExists());

  depth.setParam("12", 10);
  store.setParam(&depth);
  EXPECT_TRUE(store.userFileExists());
  EXPECT_NE(readFile(user(kApp)).find("Depth=12"), std::string::npos);

  // The copy is taken before Name changes, so the save has a difference to find.
  plat::Configuration reference(conf);
  name.setParam("changed", 10);
  store.save(conf, reference);
  EXPECT_NE(readFile(user(kApp)).find("Name=changed"), std::string::npos);

  store.removeParam(&depth);
  EXPECT_EQ(readFile(user(kApp)).find("Depth"), std::string::npos);
}

}  // namespace
