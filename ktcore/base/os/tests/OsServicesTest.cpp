/*
 * Exercises the os helpers for host name, environment, backtraces, directory listing, program
 * lookup and system version against the running system, often beside a direct libc call such as
 * gethostname, realpath or uname. Files are made in a TempDir and PATH is changed through
 * ScopedEnvVar, so both are undone when their scope ends. What would end the process or empty its
 * environment runs in the child of a death test.
 */
#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "testing/ScopedEnvVar.h"
#include "testing/TempDir.h"
#include "os/AppInfo.h"
#include "os/DirEnum.h"
#include "os/HiddenEnvVar.h"
#include "os/OsVersion.h"
#include "os/backtrace.h"
#include "os/env.h"
#include "os/executable.h"
#include "os/hostName.h"
#include "plat/Assert.h"
#include "plat/Configuration.h"
#include "plat/Exception.h"
#include "plat/LogDest.h"

using kttest::ScopedEnvVar;
using kttest::TempDir;

namespace {

// Death tests match only what the child writes to stderr, so this destination sends log lines
// there.
class StderrDest : public plat::LogDest {
public:
  StderrDest() : plat::LogDest("osstderr") {}
  void write(int, const char* source, const char* text) override {
    fprintf(stderr, "%s: %s\n", source, text);
  }
};

}  // namespace

TEST(HostName, IsTheSystemHostName) {
  char expected[HOST_NAME_MAX + 1] = {};
  // One byte is held back, so the zeroed array stays terminated even if the name fills the rest.
  ASSERT_EQ(0, gethostname(expected, sizeof expected - 1));
  EXPECT_STREQ(expected, os::getLocalHostName().c_str());
}

TEST(Environment, SetUnsetAndHide) {
  os::setEnv("KT_OS_TEST_VAR", "value");
  EXPECT_STREQ("value", getenv("KT_OS_TEST_VAR"));
  {
    os::HiddenEnvVar hidden("KT_OS_TEST_VAR");
    // Hiding leaves the variable set but empty; the old value returns when the guard's scope ends.
    ASSERT_NE(nullptr, getenv("KT_OS_TEST_VAR"));
    EXPECT_STREQ("", getenv("KT_OS_TEST_VAR"));
  }
  EXPECT_STREQ("value", getenv("KT_OS_TEST_VAR"));
  {
    os::HiddenEnvVar hidden("KT_OS_TEST_VAR");
    os::setEnv("KT_OS_TEST_VAR", "replaced");  // set anew: the guard must leave it alone
  }
  EXPECT_STREQ("replaced", getenv("KT_OS_TEST_VAR"));
  os::unsetEnv("KT_OS_TEST_VAR");
  EXPECT_EQ(nullptr, getenv("KT_OS_TEST_VAR"));
  { os::HiddenEnvVar unset("KT_OS_TEST_VAR"); }
  // A guard on a variable that was not set must leave it unset, not set to an empty text.
  EXPECT_EQ(nullptr, getenv("KT_OS_TEST_VAR"));
}

TEST(EnvironmentDeathTest, ClearEnvironmentEmptiesIt) {
  // A child process is used because emptying the environment here would take PATH and the rest
  // from later tests.
  EXPECT_EXIT(
      {
        setenv("KT_OS_TEST_VAR", "x", 1);
        os::clearEnvironment();
        exit(getenv("KT_OS_TEST_VAR") == nullptr && getenv("PATH") == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Backtrace, AppendsOwnedLinesOfTheCallers) {
  std::vector<char*> lines;
  // A line put in first shows that getBacktrace appends and keeps what is there. It is made with
  // new[] because the loop at the end frees it like the others.
  lines.push_back(new char[1]{'\0'});
  os::getBacktrace(lines);
  ASSERT_GT(lines.size(), 2u);
  // The line put in by hand counts too, so at most 61 may be added.
  EXPECT_LE(lines.size(), 62u);
  EXPECT_STREQ("", lines[0]);
  // gtest builds the name of the test's class from the test name, so the frame of this body is
  // known by that text. This needs symbol names in the lines.
  bool callerSeen = false;
  for (size_t i = 1; i < lines.size(); i++)
    callerSeen = callerSeen || strstr(lines[i], "AppendsOwnedLinesOfTheCallers") != nullptr;
  EXPECT_TRUE(callerSeen);
  for (char* line : lines) delete[] line;
}

TEST(BacktraceDeathTest, FailedAssertionsLogTheBacktrace) {
  EXPECT_DEATH(
      {
        StderrDest dest;
        plat::Configuration::global()->set("Log", "Assertion:osstderr:100", 0);
        PLAT_ASSERT(strlen("x") == 2);
      },
      "Assertion: stacktrace: .*os_tests");
}

TEST(DirEnum, ListsEntriesWithTheirFullPaths) {
  TempDir tmp;
  tmp.file("a", 0600);
  tmp.file(".hidden", 0600);
  tmp.dir("sub");
  // With or without a slash at its end, the directory must give the same full paths, with no
  // doubled slash.
  for (std::string dir : {tmp.path(), tmp.path() + "/"}) {
    os::DirEnum e(dir.c_str());
    // There is no path before the first next(), nor once the listing has run out; a further next()
    // then gives null again.
    EXPECT_EQ(nullptr, e.path());
    std::set<std::string> names;
    while (const char* name = e.next()) {
      names.insert(name);
      EXPECT_EQ(tmp.sub(name), e.path());
    }
    EXPECT_EQ((std::set<std::string>{".hidden", "a", "sub"}), names);
    EXPECT_EQ(nullptr, e.path());
    EXPECT_EQ(nullptr, e.next());
  }
}

TEST(DirEnum, UnopenableDirectoriesThrowWithThePath) {
  TempDir tmp;
  std::string missing = tmp.sub("missing");
  try {
    os::DirEnum e(missing.c_str());
    FAIL() << "no exception";
  } catch (plat::SystemException& e) {
    EXPECT_EQ(ENOENT, e.err);
    // The 11 is "opendir(" with 8 characters plus "): " with 3, so the system's own error text
    // after them is not compared.
    EXPECT_EQ(0, strncmp(e.str(), ("opendir(" + missing + "): ").c_str(), missing.size() + 11))
        << e.str();
  }
  std::string file = tmp.file("f", 0600);
  EXPECT_THROW(os::DirEnum(file.c_str()), plat::SystemException);
  EXPECT_THROW(os::DirEnum(""), plat::SystemException);
  EXPECT_THROW(os::DirEnum(nullptr), plat::SystemException);
}

// Two directories to put in PATH. The name shadowed is a directory in first and a program in
// second, and second/tmp shares its name with the system's /tmp, which the case of an empty
// element relies on.
class FindExecutable : public ::testing::Test {
protected:
  void SetUp() override {
    first_ = tmp_.dir("first");
    second_ = tmp_.dir("second");
    tmp_.file("second/prog", 0755);
    tmp_.file("second/plain", 0644);
    tmp_.dir("first/shadowed");
    tmp_.file("second/shadowed", 0755);
    tmp_.file("second/tmp", 0755);
    // Results are compared with the resolved path, because the temporary directory may itself be
    // reached through a symbolic link.
    realSecond_ = realPathOf(second_);
  }
  static std::string realPathOf(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? buf : "";
  }
  // Looks name up with PATH set to path, and gives "(null)" for a null result so that one text
  // comparison covers both outcomes. The temporary strings live until the return value has been
  // built from their text.
  std::string find(const char* name, const std::string& path) {
    ScopedEnvVar env("PATH", path.c_str());
    return os::findExecutable(name, true).c_str() ? os::findExecutable(name, true).c_str()
                                                  : "(null)";
  }
  TempDir tmp_;
  std::string first_, second_, realSecond_;
};

TEST_F(FindExecutable, SearchesPathUpToTheFirstEntryOfThatName) {
  std::string both = first_ + ":" + second_;
  EXPECT_EQ(realSecond_ + "/prog", find("prog", both));
  // The file is there but has mode 0644, so it is not executable.
  EXPECT_EQ("(null)", find("plain", both));
  EXPECT_EQ("(null)", find("shadowed", both));  // a directory in an earlier element ends the search
  EXPECT_EQ(realSecond_ + "/shadowed", find("shadowed", second_));
  EXPECT_EQ("(null)", find("absent", both));
  EXPECT_EQ("(null)", find(nullptr, both));
  // An empty element stands for "/": the directory /tmp ends the search there.
  EXPECT_EQ("(null)", find("tmp", ":" + second_));
  // Here second comes before the empty element, so its program is found before "/" is reached.
  EXPECT_EQ(realSecond_ + "/tmp", find("tmp", second_ + ":"));
  ScopedEnvVar env("PATH", both.c_str());
  // PATH holds prog, but with false as the second argument it is not searched.
  EXPECT_TRUE(os::findExecutable("prog", false).isNull());
}

TEST_F(FindExecutable, TildeInPathThrowsWhenTheSearchReachesIt) {
  // The match in second ends the search before the '~' element; in the next call that element
  // comes before second and raises the error.
  EXPECT_EQ(realSecond_ + "/prog", find("prog", second_ + ":~/bin"));
  try {
    find("prog", first_ + ":~/bin:" + second_);
    FAIL() << "no exception";
  } catch (plat::Exception& e) {
    EXPECT_STREQ("PATH contains invalid '~' character", e.str());
  }
}

TEST_F(FindExecutable, NamesWithSlashAreCheckedWhereTheyPoint) {
  ScopedEnvVar env("PATH", second_.c_str());
  EXPECT_STREQ((realSecond_ + "/prog").c_str(),
               os::findExecutable((second_ + "/prog").c_str(), true).c_str());
  EXPECT_TRUE(os::findExecutable((second_ + "/plain").c_str(), true).isNull());
  char cwd[PATH_MAX];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  // The relative names resolve against the current directory, so both lookups run before the old
  // one is put back.
  ASSERT_EQ(0, chdir(tmp_.path().c_str()));
  std::string relative = os::findExecutable("second/prog", true).c_str();
  // PATH leads to a prog, yet x/prog is taken as it stands and does not exist.
  plat::String notSearched = os::findExecutable("x/prog", true);
  ASSERT_EQ(0, chdir(cwd));
  EXPECT_EQ(realSecond_ + "/prog", relative);
  EXPECT_TRUE(notSearched.isNull());
}

TEST(Executable, ModulePathsAreThoseOfTheRunningBinary) {
  char self[PATH_MAX];
  ASSERT_NE(nullptr, realpath("/proc/self/exe", self));
  EXPECT_STREQ(self, os::getModuleFileName());
  // For char pointers EXPECT_EQ compares addresses, so the same buffer must come back.
  EXPECT_EQ(os::getModuleFileName(), os::getModuleFileName());  // cached
  std::string dir(self, strrchr(self, '/'));
  EXPECT_EQ(dir, os::getModuleDir().c_str());
  // The third argument comes back as the last component of getModulePathCompDir.
  os::AppInfo::set("app", "Corvane", "wyx", nullptr, nullptr);
  EXPECT_EQ(dir + "/wyx", os::getModulePathCompDir().c_str());
}

TEST(Executable, FindProgramPrefersTheExecutablesDirectory) {
  EXPECT_STREQ(os::getModuleFileName(), os::findProgram(nullptr, true, true).c_str());
  const char* self = strrchr(os::getModuleFileName(), '/') + 1;
  // With no usable directory in PATH, the binary's own name can only be found in the directory it
  // runs from.
  ScopedEnvVar env("PATH", "/nonexistent");
  EXPECT_STREQ(os::getModuleFileName(), os::findProgram(self, true, true).c_str());
  // For a missing program the second argument chooses between a null result and an exception.
  EXPECT_TRUE(os::findProgram("no-such-program-kt", false, true).isNull());
  try {
    os::findProgram("no-such-program-kt", true, true);
    FAIL() << "no exception";
  } catch (plat::SystemException& e) {
    EXPECT_EQ(ENOENT, e.err);
    EXPECT_STREQ("no-such-program-kt does not exist or is not executable", e.str());
  }
}

TEST(Executable, FindProgramSearchesPathAfterTheExecutablesDirectory) {
  TempDir tmp;
  tmp.file("kt-path-only-prog", 0755);
  ScopedEnvVar env("PATH", tmp.path().c_str());
  char real[PATH_MAX];
  ASSERT_NE(nullptr, realpath(tmp.sub("kt-path-only-prog").c_str(), real));
  EXPECT_STREQ(real, os::findProgram("kt-path-only-prog", true, true).c_str());
  // The third argument admits the search of PATH; without it the same program is not found.
  EXPECT_TRUE(os::findProgram("kt-path-only-prog", false, false).isNull());
}

TEST(Executable, SetuidRootNeedsOwnerSetuidAndExecute) {
  // The files must belong to root for the first case to be true, and they get the owner of this
  // process.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to own the fixture";
  TempDir tmp;
  struct Case {
    const char* name;
    mode_t mode;
    bool expected;
  } cases[] = {
      {"setuid-exec", 04755, true},
      {"setuid-noexec", 04644, false},
      {"plain-exec", 0755, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, os::isSetuidRootExecutable(tmp.file(c.name, c.mode).c_str())) << c.name;
  EXPECT_FALSE(os::isSetuidRootExecutable(tmp.sub("missing").c_str()));
  std::string link = tmp.sub("link");
  ASSERT_EQ(0, symlink(tmp.sub("setuid-exec").c_str(), link.c_str()));
  EXPECT_FALSE(os::isSetuidRootExecutable(link.c_str()));  // the link itself is looked at
}

// The product must match as well as the number: 10.13 is High Sierra for "Mac OS X" but has no
// name for "Linux". In the table 10.8, 10.15 and 14.2 have no name either.
TEST(OsVersion, DescriptionsNameTheRelease) {
  struct Case {
    const char* product;
    os::OsVersion version;
    const char* expected;
  } cases[] = {
      {"Mac OS X", {10, 13, 6, true}, "Mac OS X Server Version 10.13.6 High Sierra"},
      {"Mac OS X", {14, 2, 1, false}, "Mac OS X Version 14.2.1"},
      {"Mac OS X", {10, 9, 0, false}, "Mac OS X Version 10.9.0 Mavericks"},
      {"Mac OS X", {10, 14, 6, false}, "Mac OS X Version 10.14.6 Mojave"},
      {"Mac OS X", {10, 15, 7, false}, "Mac OS X Version 10.15.7"},
      {"Mac OS X", {10, 8, 5, false}, "Mac OS X Version 10.8.5"},
      {"Linux", {10, 13, 0, false}, "Linux Version 10.13.0"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.expected, os::describeOsVersion(c.product, c.version).c_str());
}

TEST(OsVersion, ThisSystemIsDescribedByItsKernel) {
  utsname u;
  ASSERT_EQ(0, uname(&u));
  const os::OsVersion& v = os::getOsVersion();
  // Equal addresses show that one shared object is returned, not a new one for each call.
  EXPECT_EQ(&v, &os::getOsVersion());
  EXPECT_FALSE(v.isServer);
  // atoi stops at the first dot, so a release "5.15.0" gives 5.
  EXPECT_EQ(atoi(u.release), v.majorVersion);
  std::string expected = std::string(u.sysname) + " Version " + std::to_string(v.majorVersion) +
                         "." + std::to_string(v.minorVersion) + "." +
                         std::to_string(v.patchVersion);
  EXPECT_EQ(expected, os::getOsDescription().c_str());
  char machine[os::kMachineNameSize];
  os::getMachineName(machine);
  EXPECT_STREQ(u.machine, machine);
}
