#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/FullFileSystem.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnvVar.h"
#include "testing/TempDir.h"
#include "ui/DisplayTemporaryDir.h"

namespace {

using kttest::ScopedEnvVar;

const uid_t kOtherUser = 65534;
const char kSource[] = "DisplayTemporaryDir";

std::string hostName() {
  char host[HOST_NAME_MAX + 1] = {};
  return gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// Every spelling of this machine's display N names one directory; another
// host's display has its own, a name that is safe as a file name.
TEST(DisplayTemporaryDir, OneNameForEachDisplay) {
  const std::string host = hostName();
  ASSERT_FALSE(host.empty());
  const std::string own = host + ":1.0";
  struct Case {
    const char* display;
    const char* name;
  } cases[] = {
      {":1", "display:1"},
      // The screens of a display share its clipboard.
      {":1.0", "display:1"},
      {":1.1", "display:1"},
      {":01", "display:1"},
      {"unix:1", "display:1"},
      {"unix/elsewhere:1", "display:1"},
      {"localhost:1", "display:1"},
      {"LOCALHOST:1.0", "display:1"},
      {"tcp/localhost:1", "display:1"},
      {"127.0.0.1:1", "display:1"},
      {"[::1]:1", "display:1"},
      {own.c_str(), "display:1"},
      {":10", "display:10"},
      {"host.invalid:2", "display-host.invalid:2"},
      {"Host.Invalid:2", "display-host.invalid:2"},
      {"inet6/[2001:db8::1]:3", "display-[2001:db8::1]:3"},
      {"[fe80::1%eth9]:4", "display-[fe80::1%25eth9]:4"},
      {"a b.invalid:5", "display-a%20b.invalid:5"},
      // Names that Xlib here reaches nothing by.
      {"node::0", ""},
      {"/tmp/launch-a/org.x:0", ""},
      {"/tmp/.X11-unix/X0", ""},
      {"", ""},
      {"host", ""},
      {"host:", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::displayTemporaryDirName(c.display), c.name) << c.display;
  EXPECT_EQ(ui::displayTemporaryDirName(nullptr), "");
}

// A long host is shortened to a bounded name, told apart from another by all of it.
TEST(DisplayTemporaryDir, ALongHostGivesABoundedName) {
  const std::string head(200, 'h');
  const std::string a = ui::displayTemporaryDirName((head + "a.invalid:2").c_str());
  const std::string b = ui::displayTemporaryDirName((head + "b.invalid:2").c_str());
  const size_t kMaxName = 64;
  EXPECT_LE(a.size(), kMaxName) << a;
  EXPECT_EQ(a.compare(0, 12, "display-hhhh"), 0) << a;
  EXPECT_EQ(a.substr(a.size() - 2), ":2") << a;
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find('/'), std::string::npos) << a;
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

// What GNUstep's directory would hold the display's, and what is found at a
// place on the way, as another user may have planted it.
enum Found { Open, Link, File, Others, OthersLink };

// Plants found at place (another user's: as root).
bool plant(const kttest::TempDir& dir, const std::string& place, Found found) {
  const std::string target = dir / "target";
  if (!kttest::removeTree(place) || !kttest::removeTree(target)) return false;
  switch (found) {
    case Open:
      return mkdir(place.c_str(), 0755) == 0;
    case Link:
      return mkdir(target.c_str(), 0700) == 0 && symlink(target.c_str(), place.c_str()) == 0;
    case File:
      return !dir.file(place.substr(dir.path().size() + 1), 0600).empty();
    case Others:
      return geteuid() == 0 && mkdir(place.c_str(), 0700) == 0 &&
             chown(place.c_str(), kOtherUser, kOtherUser) == 0;
    case OthersLink:
      return geteuid() == 0 && mkdir(target.c_str(), 0700) == 0 &&
             chown(target.c_str(), kOtherUser, kOtherUser) == 0 &&
             symlink(target.c_str(), place.c_str()) == 0 &&
             lchown(place.c_str(), kOtherUser, kOtherUser) == 0;
  }
  return false;
}

// A planted place is passed over for a directory of the program's own, in the
// user's runtime directory, with a line naming it and why; a directory of this
// user's that others may enter is taken, made owner-only again (only this user
// can have made it there: the temporary directory around it is its own).
TEST(DisplayTemporaryDir, APlantedPlaceIsPassedOverWithALine) {
  kttest::TempDir dir("display-temp");
  const std::string open = dir.dir("open");
  ASSERT_EQ(chmod(open.c_str(), 01777), 0);
  const std::string runtime = dir.dir("run");
  const std::string fallback = runtime + "/wyx-" + std::to_string(geteuid()) + "/display:7";
  const std::string secure = open + "/GNUstepSecure" + std::to_string(geteuid());
  struct Case {
    const char* name;
    std::string temp, place;
    Found found;
    const char* why;  // empty: taken
  } cases[] = {
      // Another user's last: only root can plant them.
      {"the display's directory open to others", dir.path(), dir / "display:7", Open, ""},
      {"the display's directory a link", dir.path(), dir / "display:7", Link, "it is a link"},
      {"the display's directory a file", dir.path(), dir / "display:7", File,
       "it is not a directory"},
      {"GNUstep's directory a link", open, secure, Link, "it is a link"},
      {"GNUstep's directory a file", open, secure, File, "it is not a directory"},
      {"GNUstep's directory another user's", open, secure, Others, "it is another user's"},
      {"GNUstep's directory another user's link", open, secure, OthersLink, "it is a link"},
      {"the display's directory another user's", dir.path(), dir / "display:7", Others,
       "it is another user's"},
  };
  ScopedEnvVar display("DISPLAY", ":7");
  ScopedEnvVar runtimeVar("XDG_RUNTIME_DIR", runtime.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.found == Others || c.found == OthersLink) && geteuid() != 0)
      GTEST_SKIP() << "only root can give a directory to another user (the cases left)";
    ASSERT_TRUE(plant(dir, c.place, c.found));
    kttest::LogCapture log({kSource});
    ScopedEnvVar tempVar("TEMP", c.temp.c_str());
    ui::useDisplayTemporaryDir();
    if (!*c.why) {
      EXPECT_EQ(temp(), c.place);
      EXPECT_TRUE(ownerOnlyDir(c.place)) << "not made owner-only";
      EXPECT_TRUE(log.lines.empty()) << log.lines[0];
      continue;
    }
    EXPECT_EQ(temp(), fallback);
    EXPECT_TRUE(ownerOnlyDir(temp()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], std::string("0 ") + kSource + ": Passed over " + c.place +
                                " as the display's own temporary directory (" + c.why +
                                "): using " + fallback);
  }
}

// Where GNUstep's directory cannot be, or its sockets would not fit below it,
// the program's own is used; without the runtime directory it goes in the last
// resort, at the first of its names that is or becomes this user's alone.
TEST(DisplayTemporaryDir, AnUnusableTemporaryDirectoryFallsBack) {
  kttest::TempDir dir("display-temp");
  // 70 bytes: GNUstep's port sockets below it (33 more at most) fit a socket
  // path's 107, not with "/display:7" between.
  const size_t kLongDirSize = 70;
  ASSERT_LT(dir.path().size() + 1, kLongDirSize);
  const std::string longDir = dir.dir(std::string(kLongDirSize - dir.path().size() - 1, 'd'));
  const std::string veryLong = dir.dir(std::string(100, 'v'));
  const std::string last = dir.dir("last");
  const std::string own = "wyx-" + std::to_string(geteuid());
  // Planted by another user, as far as this one can.
  dir.file("last/" + own, 0600);
  const std::string fallback = last + "/" + own + "-1/display:7";
  struct Case {
    const char* name;
    std::string temp, passedOver;
    const char* why;
  } cases[] = {
      // Not writable whoever asks.
      {"an unwritable temporary directory", "/proc",
       "/proc/GNUstepSecure" + std::to_string(geteuid()), "it could not be made: "},
      {"a missing temporary directory", dir / "missing", dir / "missing", "it cannot be read: "},
      {"a file", dir.file("file", 0600), dir / "file", "it is not a directory"},
      {"a temporary directory whose sockets would not fit", longDir, longDir + "/display:7",
       "its message ports' socket paths would be 113 bytes long, above a socket's 107"},
      {"a very long one", veryLong, veryLong + "/display:7", "its message ports' socket paths"},
  };
  ScopedEnvVar display("DISPLAY", ":7");
  ScopedEnvVar runtimeVar("XDG_RUNTIME_DIR", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kttest::LogCapture log({kSource});
    ScopedEnvVar tempVar("TEMP", c.temp.c_str());
    ui::useDisplayTemporaryDir(last);
    EXPECT_EQ(temp(), fallback);
    EXPECT_TRUE(ownerOnlyDir(temp()));
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string head = std::string("0 ") + kSource + ": Passed over " + c.passedOver +
                             " as the display's own temporary directory (" + c.why;
    EXPECT_EQ(log.lines[0].compare(0, head.size(), head), 0) << log.lines[0];
    EXPECT_NE(log.lines[0].find("): using " + fallback), std::string::npos) << log.lines[0];
  }
}

// GNUstep's servers register nothing on a full disk: a full temporary directory,
// or runtime directory, is passed over for the first place with room, and
// with room nowhere the caller is told to end. Nothing is left where it looked.
TEST(DisplayTemporaryDir, AFullDiskIsPassedOverForAPlaceWithRoom) {
  kttest::TempDir dir("display-temp");
  const std::string full = dir.dir("full");
  kttest::FullFileSystem disk(full, geteuid(), getegid());
  if (!disk.available()) GTEST_SKIP() << disk.why();
  const std::string fullTemp = full + "/tmp", fullRuntime = full + "/run",
                    fullLast = full + "/last";
  for (const std::string& d : {fullTemp, fullRuntime, fullLast})
    ASSERT_EQ(mkdir(d.c_str(), 0700), 0) << d;
  disk.fill();
  ASSERT_TRUE(disk.available()) << disk.why();
  const std::string passedOver = fullTemp + "/display:7";
  const std::string head = std::string("0 ") + kSource + ": ";
  const std::string why = " as the display's own temporary directory (it is full)";
  ScopedEnvVar display("DISPLAY", ":7");
  ScopedEnvVar runtimeVar("XDG_RUNTIME_DIR", fullRuntime.c_str());
  {
    ScopedEnvVar tempVar("TEMP", fullTemp.c_str());
    kttest::LogCapture log({kSource});
    const std::string last = dir.dir("last");
    EXPECT_TRUE(ui::useDisplayTemporaryDir(last));
    const std::string fallback = last + "/wyx-" + std::to_string(geteuid()) + "/display:7";
    EXPECT_EQ(temp(), fallback);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], head + "Passed over " + passedOver + why + ": using " + fallback);
  }
  {
    ScopedEnvVar tempVar("TEMP", fullTemp.c_str());
    kttest::LogCapture log({kSource});
    EXPECT_FALSE(ui::useDisplayTemporaryDir(fullLast));
    EXPECT_EQ(temp(), fullTemp);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0],
              head + "Could not use " + passedOver + why + ", nor one in " + fullRuntime +
                  " (it is full) or " + fullLast +
                  " (it is full): the program cannot start without room for its pasteboard "
                  "and notification servers");
  }
  const std::string own = "/wyx-" + std::to_string(geteuid()) + "/display:7";
  for (const std::string& d : {passedOver, fullRuntime + own, fullLast + own})
    EXPECT_TRUE(std::filesystem::is_empty(d)) << d;
}

// Without a display, or with no directory of its own anywhere, TEMP stays; the
// line says why each place was passed over.
TEST(DisplayTemporaryDir, TempStaysWithoutADirectoryOfItsOwn) {
  kttest::TempDir dir("display-temp");
  const std::string missing = dir / "missing";
  const std::string veryLong = dir.dir(std::string(100, 'v'));
  const std::string own = "/wyx-" + std::to_string(geteuid());
  const std::string notMade = " (it could not be made: No such file or directory)";
  const std::string head = std::string("0 ") + kSource + ": Could not use " + missing +
                           " as the display's own temporary directory (it cannot be read: No "
                           "such file or directory), nor one in ";
  const std::string shared = ": its clipboard may be shared with another display";
  struct Case {
    const char* name;
    const char* display;
    std::string temp;
    const char* runtime;
    std::string said;  // the one line, or none
  } cases[] = {
      {"no display", nullptr, dir.path(), nullptr, ""},
      {"a display that names none", "nowhere", dir.path(), nullptr, ""},
      {"a display that Xlib reaches nothing by", "node::7", dir.path(), nullptr, ""},
      {"nothing usable", ":7", missing, nullptr, head + missing + notMade + shared},
      {"a runtime directory too long", ":7", missing, veryLong.c_str(),
       head + veryLong + " (its message ports' socket paths would be " +
           std::to_string(veryLong.size() + own.size() + strlen("/display:7") +
                          strlen("/NSMessagePort/ports/4194304.9999")) +
           " bytes long, above a socket's 107) or " + missing + notMade + shared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kttest::LogCapture log({kSource});
    ScopedEnvVar runtimeVar("XDG_RUNTIME_DIR", c.runtime);
    ScopedEnvVar display("DISPLAY", c.display);
    ScopedEnvVar tempVar("TEMP", c.temp.c_str());
    ui::useDisplayTemporaryDir(missing);
    EXPECT_EQ(temp(), c.temp);
    if (c.said.empty()) {
      EXPECT_TRUE(log.lines.empty()) << log.lines[0];
      continue;
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], c.said);
  }
}

}  // namespace
