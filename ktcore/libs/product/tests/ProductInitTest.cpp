/*
 * Checks product start-up by what it leaves behind: environment variables, directories and their
 * modes, configuration parameters and version texts. The fixture makes a temporary directory that
 * most cases use as HOME, and the parent removes it in TearDown. Start-up itself runs inside
 * IN_CHILD, so one case's globals and environment never reach the next, while changes on disk stay
 * visible to the parent. A replaced user id source lets both the root and the ordinary branch run
 * whoever starts the tests.
 */
#include "product/init.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ktutil/VersionInfo.h"
#include "loc/localeParam.h"
#include "testing/TempDir.h"
#include "testing/useEnglish.h"
#include "os/AppInfo.h"
#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/Exception.h"
#include "product/VersionInfoUpdater.h"

namespace {

// Must be an id without an account: the HOME test counts on its lookup failing.
const uid_t kOrdinaryUid = 4242;
uid_t ordinaryUid() { return kOrdinaryUid; }
uid_t rootUid() { return 0; }

// Returns 0 when the path can't be read, so a missing directory fails a comparison with 0700 as
// well. The mask keeps the set-id and sticky bits, so a stray one shows up too.
unsigned modeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Start-up changes the environment and process-wide records, so every case
// runs in a child process (a death test that must exit with status 0).
class ProductInitTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* base = getenv("KT_SCRATCH");
    std::string tmpl = std::string(base ? base : "/tmp") + "/product-XXXXXX";
    // mkdtemp writes the final name over the X characters, hence the pointer into the string's own
    // buffer.
    ASSERT_NE(nullptr, mkdtemp(&tmpl[0]));
    home = tmpl;
  }
  void TearDown() override {
    if (!kttest::removeTree(home)) ADD_FAILURE() << "could not remove " << home;
  }
  std::string home;
};

// Expectations that fail in the child are recorded only there, so the exit status carries them to
// the parent: 1 after a failure, 0 otherwise. The body is a single macro argument, and braces do
// not protect commas: a comma outside parentheses, as in a declaration of two variables, would
// split it.
#define IN_CHILD(body)                               \
  EXPECT_EXIT(                                       \
      {                                              \
        body;                                        \
        exit(::testing::Test::HasFailure() ? 1 : 0); \
      },                                             \
      ::testing::ExitedWithCode(0), "")

// An empty value is still set, which lets a case tell an empty variable from an absent one.
void setOrUnset(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

// The id source must be in place before initAppInfo, which reads it. With an ordinary id and HOME
// set, HOME is kept, so the directories land below the fixture's.
void startAsOrdinaryUser(const std::string& home) {
  setenv("HOME", home.c_str(), 1);
  product::setEffectiveUidSource(ordinaryUid);
  product::initAppInfo("/x/wyxpermissionscreator", "wyxpermissionscreator", nullptr);
  product::initUserDirs();
}

// A profile name becomes one path component: the slash, the tab and the 0x7f character each turn
// into '-', so "work/home" gives profiles/work-home. WYX_CONFIG_PROFILE moves only the
// configuration directories and falls back to WYX_PROFILE when unset. The row with "p" and "c/d"
// shows the two apart.
TEST_F(ProductInitTest, ProfileVariablesChooseTheDirectories) {
  const struct {
    const char* profile;        // null: unset
    const char* configProfile;  // null: unset
    const char* profileDir;     // below HOME
    const char* configProfileDir;
  } cases[] = {
      {nullptr, nullptr, "/.wyx", "/.wyx"},
      {"", "", "/.wyx", "/.wyx"},
      {"work/home", nullptr, "/.wyx/profiles/work-home", "/.wyx/profiles/work-home"},
      {"a\tb\x7f", nullptr, "/.wyx/profiles/a-b-", "/.wyx/profiles/a-b-"},
      {nullptr, "cfg", "/.wyx", "/.wyx/profiles/cfg"},
      {"p", "c/d", "/.wyx/profiles/p", "/.wyx/profiles/c-d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profileDir + std::string(" ") + c.configProfileDir);
    IN_CHILD({
      setOrUnset("WYX_PROFILE", c.profile);
      setOrUnset("WYX_CONFIG_PROFILE", c.configProfile);
      startAsOrdinaryUser(home);
      EXPECT_EQ(home + "/.wyx", os::AppInfo::userBaseDir.c_str());
      EXPECT_EQ(home + c.profileDir, os::AppInfo::profileDir.c_str());
      EXPECT_EQ(home + c.configProfileDir, os::AppInfo::configProfileDir.c_str());
      EXPECT_EQ(home + c.configProfileDir + "/config.d", os::AppInfo::userConfigDir.c_str());
      EXPECT_EQ(home + c.configProfileDir + "/config.d/wyxpermissionscreator",
                os::AppInfo::userConfigFile.c_str());
      EXPECT_EQ(home + c.profileDir, getenv("WYX_PROFILE_DIR"));
      EXPECT_STREQ("/etc/wyx", os::AppInfo::systemConfigDir.c_str());
      for (std::string dir : {std::string("/.wyx"), std::string(c.profileDir),
                              c.configProfileDir + std::string("/config.d")})
        EXPECT_EQ(0700u, modeOf(home + dir)) << dir;
      if (std::string(c.profileDir) != "/.wyx") {
        // This directory is only a step on the way to the profile's, yet it must be owner-only as
        // well.
        EXPECT_EQ(0700u, modeOf(home + "/.wyx/profiles"));
      }
    });
  }
}

TEST_F(ProductInitTest, AnOpenUserBaseIsMadeOwnerOnlyAtEveryStart) {
  ASSERT_EQ(0, mkdir((home + "/.wyx").c_str(), 0755));
  // The mode given to mkdir is reduced by the umask; chmod makes sure that the directory really
  // starts out open.
  ASSERT_EQ(0, chmod((home + "/.wyx").c_str(), 0777));
  IN_CHILD({
    unsetenv("WYX_PROFILE");
    unsetenv("WYX_CONFIG_PROFILE");
    startAsOrdinaryUser(home);
  });
  EXPECT_EQ(0700u, modeOf(home + "/.wyx"));
}

// Root is looked up whether or not HOME is set, while an ordinary user's HOME is kept. An ordinary
// id with HOME unset has its own child below, because its lookup throws and leaves no directory to
// compare.
TEST_F(ProductInitTest, HomeComesFromTheAccountDatabaseForRootOrWhenUnset) {
  const struct {
    uid_t (*uid)();
    const char* home;  // null: unset
    bool fromDatabase;
  } cases[] = {
      {rootUid, "/somewhere/else", true},
      {ordinaryUid, "/somewhere/else", false},
      {rootUid, nullptr, true},
  };
  for (const auto& c : cases) {
    IN_CHILD({
      setOrUnset("HOME", c.home);
      product::setEffectiveUidSource(c.uid);
      product::initAppInfo("/x/app", "app", nullptr);
      EXPECT_STREQ(c.fromDatabase ? "/root" : c.home, getenv("HOME"));
    });
  }
  // HOME unset and the user id no account's: start-up cannot go on.
  IN_CHILD({
    unsetenv("HOME");
    product::setEffectiveUidSource(ordinaryUid);
    EXPECT_THROW(product::initAppInfo("/x/app", "app", nullptr), plat::Exception);
    EXPECT_EQ(nullptr, getenv("HOME"));
  });
}

// LogDir is expected with "$HOME" unexpanded, as initLogging stores it. initUserDirs is left out
// and WYX_PROFILE_DIR unset, so that the fallback in initLogging has to supply it. The expected
// value uses the child's HOME and not the fixture's, because the root row replaces HOME.
TEST_F(ProductInitTest, LoggingDefaultsDependOnTheUser) {
  const struct {
    uid_t (*uid)();
    const char* logDir;
  } cases[] = {{rootUid, "/Library/Logs"}, {ordinaryUid, "$HOME/Library/Logs/wyx"}};
  for (const auto& c : cases) {
    IN_CHILD({
      setenv("HOME", home.c_str(), 1);
      unsetenv("WYX_PROFILE_DIR");
      product::setEffectiveUidSource(c.uid);
      product::initAppInfo("/x/app", "app", nullptr);
      product::initLogging(nullptr, nullptr, nullptr, false);
      plat::Configuration* g = plat::Configuration::global();
      EXPECT_STREQ(c.logDir, g->getParam("LogDir")->getValueStr().c_str());
      EXPECT_STREQ("app.log", g->getParam("LogFile")->getValueStr().c_str());
      EXPECT_STREQ("*:stderr:10", g->getParam("Log")->getValueStr().c_str());
      EXPECT_EQ(0, g->getParam("Log")->getPriority());
      EXPECT_EQ(std::string(getenv("HOME")) + "/.wyx", getenv("WYX_PROFILE_DIR"));
    });
  }
}

// The name comes from the running test binary and not from the path passed in, so the binary must
// be called product_tests.
TEST_F(ProductInitTest, WithoutANameTheExecutableNamesTheApplication) {
  IN_CHILD({
    setenv("HOME", home.c_str(), 1);
    product::setEffectiveUidSource(ordinaryUid);
    product::initAppInfo("/x/whatever", nullptr, nullptr);
    EXPECT_STREQ("product_tests", os::AppInfo::getApp(false));
  });
}

// The build version's first field, 7, must show up in the link. The product line is at most 43
// characters here, below the wrap width of 79, so the banner can be expected to begin with it
// unbroken. Changing the locale afterwards must rebuild the texts with no further call from the
// test.
TEST_F(ProductInitTest, VersionTextsFollowTheLanguage) {
  IN_CHILD({
    kttest::useEnglish();
    ktutil::VersionInfo& info = ktutil::VersionInfo::get();
    info.version = plat::String("7.19.0 (r13)");
    info.buildVersion = plat::String("7.19.0.13");
    os::AppInfo::set("app", "Corvane", "wyx", nullptr, nullptr);
    product::initVersionInfo(nullptr);
    std::string line = info.productLine.c_str();
    EXPECT_EQ(0u, line.find("app 7.19.0 (r13) x64 (")) << line;
    EXPECT_EQ(std::string::npos, line.find("  ")) << line;
    std::string about = info.aboutMarkup.c_str();
    EXPECT_EQ(
        0u,
        about.find(
            "<div style=\"text-align:left\">Copyright \u00A9 Corvane. All rights reserved.</div>"))
        << about;
    EXPECT_NE(std::string::npos, about.find("/docs/7/foss.html\">here</a>")) << about;
    std::string banner = info.banner.c_str();
    EXPECT_EQ(0u, banner.find(line + "\nCopyright (C) Corvane.")) << banner;
    EXPECT_NE(std::string::npos, banner.find("\nOS: ")) << banner;
    EXPECT_EQ(std::string::npos, banner.find("\u00A9"));
    for (size_t start = 0, end; start < banner.size(); start = end + 1) {
      end = banner.find('\n', start);
      // The last line may have no newline. Left at npos, end + 1 would wrap to 0 and the loop
      // would start over without end.
      if (end == std::string::npos) end = banner.size();
      EXPECT_LE(end - start, 79u) << banner.substr(start, end - start);
    }
    loc::localeParam.setParam("de", 50);
    EXPECT_NE(std::string::npos,
              std::string(info.aboutMarkup.c_str()).find("Alle Rechte vorbehalten"));
    EXPECT_NE(std::string::npos, std::string(info.banner.c_str()).find("Alle Rechte vorbehalten"));
    EXPECT_EQ(std::string::npos, std::string(info.banner.c_str()).find("All rights reserved"));
  });
}

// The empty build version is not null, so initVersionInfo does not replace it with "1", and the
// link keeps an empty field.
TEST_F(ProductInitTest, DocumentationVersionIsTheBuildVersionsFirstField) {
  const struct {
    const char* build;
    const char* link;
  } cases[] = {
      {"7.19.0.13", "/docs/7/foss.html"}, {"719", "/docs/719/foss.html"}, {"", "/docs//foss.html"}};
  for (const auto& c : cases) {
    IN_CHILD({
      kttest::useEnglish();
      ktutil::VersionInfo& info = ktutil::VersionInfo::get();
      info.version = plat::String("1");
      info.buildVersion = plat::String(c.build);
      os::AppInfo::set("app", "Corvane", "wyx", nullptr, nullptr);
      product::initVersionInfo(nullptr);
      EXPECT_NE(std::string::npos, std::string(info.banner.c_str()).find(c.link))
          << info.banner.c_str();
    });
  }
}

// The given "9" must win over the build version, whose default "0.1" would put 0 into the link.
TEST_F(ProductInitTest, MissingVersionsGetDefaults) {
  IN_CHILD({
    kttest::useEnglish();
    os::AppInfo::set("app", "Corvane", "wyx", nullptr, nullptr);
    product::initVersionInfo("9");
    EXPECT_STREQ("0.1", ktutil::VersionInfo::get().version.c_str());
    EXPECT_STREQ("0.1", ktutil::VersionInfo::get().buildVersion.c_str());
    EXPECT_NE(std::string::npos,
              std::string(ktutil::VersionInfo::get().banner.c_str()).find("/docs/9/foss.html"));
  });
}

// An updater that is gone must not be reached by a later change of Locale
// (at exit the function-static one goes before the parameter does).
TEST_F(ProductInitTest, AGoneUpdaterIsNoLongerToldOfLocaleChanges) {
  // The inner block destroys the updater before the locale changes; a callback still registered
  // would overwrite "kept". initVersionInfo is not called, because its static updater would live
  // on and rewrite the text itself.
  IN_CHILD({
    kttest::useEnglish();
    os::AppInfo::set("app", "Corvane", "wyx", nullptr, nullptr);
    ktutil::VersionInfo& info = ktutil::VersionInfo::get();
    { product::VersionInfoUpdater updater("1"); }
    info.aboutMarkup.clear();
    info.aboutMarkup.append("kept");
    loc::localeParam.setParam("fr", 50);
    EXPECT_STREQ("kept", info.aboutMarkup.c_str());
  });
}

}  // namespace
