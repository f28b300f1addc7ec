#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "testing/ScopedEnvVar.h"
#include "testing/TempDir.h"
#include "ui/DisplayTemporaryDir.h"

namespace {

using kttest::ScopedEnvVar;

const uid_t kOtherUser = 65534;

TEST(DisplayTemporaryDir, OneNameForEachDisplay) {
  struct Case {
    const char* display;
    const char* name;
  } cases[] = {
      {":1", "display:1"},
      // The screens of a display share its clipboard.
      {":1.0", "display:1"},
      {":1.1", "display:1"},
      {"unix:1", "display:1"},
      {":10", "display:10"},
      {"localhost:10.0", "display-localhost:10"},
      {"host.example:2", "display-host.example:2"},
      {"[::1]:3", "display-[::1]:3"},
      {"node::0", "display-node:0"},
      {"/tmp/launch-a/org.x:0", "display-_tmp_launch-a_org.x:0"},
      {"tcp/host:4", "display-tcp_host:4"},
      {"", ""},
      {"host", ""},
      {"host:", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::displayTemporaryDirName(c.display), c.name) << c.display;
  EXPECT_EQ(ui::displayTemporaryDirName(nullptr), "");
}

bool ownerOnlyDir(const std::string& path) {
  struct stat s;
  return lstat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == geteuid() &&
         (s.st_mode & 0777) == 0700;
}

std::string temp() {
  const char* t = getenv("TEMP");
  return t ? t : "";
}

// The directory is made in the one GNUstep would take: TEMP itself when only
// its user may enter it, else GNUstep's secure subdirectory there; TMP when
// TEMP is unset. A program started by one that moved there stays there.
TEST(DisplayTemporaryDir, TempNamesTheDisplaysDirectory) {
  kttest::TempDir dir("display-temp");
  const std::string secure = "GNUstepSecure" + std::to_string(geteuid());
  ScopedEnvVar display("DISPLAY", ":7.0");
  {
    ScopedEnvVar tempVar("TEMP", dir.path().c_str());
    ui::useDisplayTemporaryDir();
    EXPECT_EQ(temp(), dir / "display:7");
    EXPECT_TRUE(ownerOnlyDir(temp()));
    ui::useDisplayTemporaryDir();
    EXPECT_EQ(temp(), dir / "display:7") << "moved again below its own directory";
  }
  std::string open = dir.dir("open");
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);
  {
    ScopedEnvVar tempVar("TEMP", nullptr);
    ScopedEnvVar tmpVar("TMP", open.c_str());
    ui::useDisplayTemporaryDir();
    EXPECT_EQ(temp(), open + "/" + secure + "/display:7");
    EXPECT_TRUE(ownerOnlyDir(open + "/" + secure));
    EXPECT_TRUE(ownerOnlyDir(temp()));
  }
}

// What is found at the display's place is taken only as a directory of this
// user's, no link; one that others may enter is made owner-only again (only this
// user can have made it there: the temporary directory around it is its own).
TEST(DisplayTemporaryDir, AnExistingDirectoryIsTakenOnlyWhenItIsOurs) {
  kttest::TempDir dir("display-temp");
  const std::string place = dir / "display:7";
  const std::string elsewhere = dir.dir("elsewhere");
  ASSERT_EQ(chmod(elsewhere.c_str(), 0700), 0);
  enum Found { Open, Link, File, Others };
  struct Case {
    const char* name;
    Found found;
    bool taken;
  } cases[] = {
      {"a directory that others may enter", Open, true},
      {"a link to a directory of this user's", Link, false},
      {"a file", File, false},
      {"a directory of another user's", Others, false},
  };
  ScopedEnvVar display("DISPLAY", ":7");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(kttest::removeTree(place));
    switch (c.found) {
      case Open:
        ASSERT_EQ(mkdir(place.c_str(), 0755), 0);
        break;
      case Link:
        ASSERT_EQ(symlink(elsewhere.c_str(), place.c_str()), 0);
        break;
      case File:
        dir.file("display:7", 0600);
        break;
      case Others:
        // Only root can give a directory away.
        if (geteuid() != 0) continue;
        ASSERT_EQ(mkdir(place.c_str(), 0700), 0);
        ASSERT_EQ(chown(place.c_str(), kOtherUser, kOtherUser), 0);
        break;
    }
    ScopedEnvVar tempVar("TEMP", dir.path().c_str());
    ui::useDisplayTemporaryDir();
    EXPECT_EQ(temp(), c.taken ? place : dir.path());
    EXPECT_TRUE(!c.taken || ownerOnlyDir(place)) << "not made owner-only";
  }
}

// Without a display, or with a directory GNUstep could not take, TEMP stays.
TEST(DisplayTemporaryDir, TempStaysWithoutADirectoryOfItsOwn) {
  kttest::TempDir dir("display-temp");
  // 70 bytes: GNUstep's port sockets below it (33 more at most) fit a socket
  // path's 107, not with "/display:7" between.
  const size_t kLongDirSize = 70;
  ASSERT_LT(dir.path().size() + 1, kLongDirSize);
  const std::string longDir = dir.dir(std::string(kLongDirSize - dir.path().size() - 1, 'd'));
  struct Case {
    const char* name;
    const char* display;
    std::string temp;
  } cases[] = {
      {"no display", nullptr, dir.path()},
      {"a display that names none", "nowhere", dir.path()},
      {"a missing temporary directory", ":7", dir / "missing"},
      {"a file", ":7", dir.file("file", 0600)},
      // GNUstep's message ports would not fit a socket's path below it.
      {"a temporary directory whose name is too long", ":7", longDir},
  };
  for (const Case& c : cases) {
    ScopedEnvVar display("DISPLAY", c.display);
    ScopedEnvVar tempVar("TEMP", c.temp.c_str());
    ui::useDisplayTemporaryDir();
    EXPECT_EQ(temp(), c.temp) << c.name;
  }
}

}  // namespace
