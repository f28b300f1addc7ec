/*
 * Checks the program identity held in static state, the display name derived from it and the
 * configuration paths built from it. As that state outlives each test, the tests that depend on it
 * call set first, and the one for unset fields runs in fresh processes. Environment variables are
 * changed through scoped objects, so a case does not leak into the next.
 */
#include "os/AppInfo.h"

#include <gtest/gtest.h>
#include <cstdlib>

#include "testing/ScopedEnvVar.h"
#include "loc/LocaleSetter.h"
#include "loc/Localize.h"

using kttest::ScopedEnvVar;

TEST(AppInfoDeathTest, UnsetFieldsAreEmptyOrFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing set yet
  // The abort guards the precondition: if a field were already set, the process would still die,
  // but without the expected assertion text, and the test would fail.
  EXPECT_DEATH(
      {
        if (os::AppInfo::isSet() || *os::AppInfo::getApp(true) != '\0') abort();
        os::AppInfo::getApp(false);
      },
      "emptyIfUnset \\|\\| app");
  EXPECT_DEATH(os::AppInfo::getPathComp(false), "emptyIfUnset \\|\\| pathComp");
  // Null is refused by the single setters, whereas set accepts null for fields such as the
  // company.
  EXPECT_DEATH(os::AppInfo::setApp(nullptr), "'a'");
  EXPECT_DEATH(os::AppInfo::setGroup(nullptr), "'g'");
}

TEST(AppInfo, SetStoresTheIdentity) {
  os::AppInfo::set("wyxpermissionscreator", "Corvane", "wyx", nullptr, "Display");
  EXPECT_STREQ("wyxpermissionscreator", os::AppInfo::getApp(false));
  EXPECT_STREQ("Corvane", os::AppInfo::getCompany(false));
  EXPECT_STREQ("wyx", os::AppInfo::getPathComp(false));
  EXPECT_STREQ("Display", os::AppInfo::getDisplayName(false));
  EXPECT_TRUE(os::AppInfo::isSet());
  EXPECT_TRUE(os::AppInfo::isComplete());
  os::AppInfo::setGroup("staff");
  EXPECT_STREQ("staff", os::AppInfo::getGroup(false));
}

TEST(AppInfo, IsCompleteNeedsAppCompanyAndPathComp) {
  // Each of the first two calls leaves out one required field. The third passes both and still has
  // no display name, which shows that this field is not needed.
  os::AppInfo::set("app", nullptr, "wyx", nullptr, nullptr);
  EXPECT_FALSE(os::AppInfo::isComplete());
  // With true, an unset field reads as an empty string instead of ending the process.
  EXPECT_STREQ("", os::AppInfo::getCompany(true));
  os::AppInfo::set("app", "Corvane", nullptr, nullptr, nullptr);
  EXPECT_FALSE(os::AppInfo::isComplete());
  os::AppInfo::set("app", "Corvane", "wyx", nullptr, nullptr);
  EXPECT_TRUE(os::AppInfo::isComplete());
}

TEST(AppInfo, DisplayNameFallsBackFromKeyToNameToApp) {
  // No translation is registered for this key, so the test only requires that the result differs
  // from the fixed name.
  static const char kKey[] = "osTestDisplayNameKeyWithoutTranslation";
  os::AppInfo::set("app", "Corvane", "wyx", nullptr, nullptr);
  EXPECT_STREQ("app", os::AppInfo::getDisplayName(false));
  os::AppInfo::set("app", "Corvane", "wyx", kKey, "Fixed");
  EXPECT_STRNE("Fixed", os::AppInfo::getDisplayName(false));  // the key's text wins
  os::AppInfo::setDisplayName("Given");
  EXPECT_STREQ("Given", os::AppInfo::getDisplayName(false));
  // Clearing the given name leads to the application name, not back to the key or to "Fixed":
  // setDisplayName has to drop both.
  os::AppInfo::setDisplayName(nullptr);
  EXPECT_STREQ("app", os::AppInfo::getDisplayName(false));
}

TEST(AppInfo, DisplayNameKeyIsTranslatedAtEachCall) {
  static const char kKey[] = "osTestDisplayNameKey";
  // The text is registered for "en" only, so the locale setter must be alive while the name is
  // read. The bytes C2 AE are the registered sign in UTF-8.
  loc::Localize::instance()->add("en", kKey, "Creator\xC2\xAE Tool");
  loc::LocaleSetter english("en");
  os::AppInfo::set("app", "Corvane", "wyx", kKey, nullptr);
  EXPECT_STREQ("Creator\xC2\xAE Tool", os::AppInfo::getDisplayName(false));
  // Only the two bytes of the sign go; the blank after it stays, giving "Creator Tool".
  EXPECT_STREQ("Creator Tool", os::AppInfo::getDisplayNameStripped(false));
}

// The cases cover a sign inside and at the end, a name made of signs alone, which becomes empty,
// and a name without one. The last holds C3 A9, another two-byte character, which must stay whole.
TEST(AppInfo, StrippedDisplayNameLosesEveryRegisteredSign) {
  struct Case {
    const char* name;
    const char* stripped;
  } cases[] = {
      {"Corvane\xC2\xAE Creator\xC2\xAE", "Corvane Creator"},
      {"\xC2\xAE\xC2\xAE", ""},
      {"Plain name", "Plain name"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
  };
  os::AppInfo::set("app", "Corvane", "wyx", nullptr, nullptr);
  for (const Case& c : cases) {
    os::AppInfo::setDisplayName(c.name);
    EXPECT_STREQ(c.stripped, os::AppInfo::getDisplayNameStripped(false)) << c.name;
  }
}

// An empty variable counts as unset and yields the fallback. Otherwise the value becomes one
// directory name below profiles: the slash, the tab and the byte 7F each turn into '-', so "a/b"
// cannot name a nested directory.
TEST(AppInfo, ProfileDirectoriesFollowTheEnvironment) {
  struct Case {
    const char* value;
    const char* expected;
  } cases[] = {
      {nullptr, "/fallback"},
      {"", "/fallback"},
      {"work", "/base/profiles/work"},
      {"a/b", "/base/profiles/a-b"},
      {"x\ty\x7fz", "/base/profiles/x-y-z"},
  };
  for (const Case& c : cases) {
    ScopedEnvVar env("KT_OS_TEST_PROFILE", c.value);
    EXPECT_STREQ(c.expected,
                 os::AppInfo::profileDirFor("/base", "KT_OS_TEST_PROFILE", "/fallback").c_str())
        << (c.value ? c.value : "(unset)");
  }
}

// The user's paths build on one another: base directory, profile directory, configuration
// directory, then a file named after the application. The system directory is passed through
// unchanged.
TEST(AppInfo, ConfigPathsAreBuiltInOrder) {
  os::AppInfo::set("wyxpermissionscreator", "Corvane", "wyx", nullptr, nullptr);
  {
    // Both variables are cleared, in case the test's own environment sets them; the two profile
    // directories then equal the base directory.
    ScopedEnvVar profile("WYX_PROFILE", nullptr);
    ScopedEnvVar configProfile("WYX_CONFIG_PROFILE", nullptr);
    os::AppInfo::setConfigPaths("/etc/wyx", "/home/u/.wyx");
    EXPECT_STREQ("/etc/wyx", os::AppInfo::systemConfigDir.c_str());
    EXPECT_STREQ("/home/u/.wyx", os::AppInfo::userBaseDir.c_str());
    EXPECT_STREQ("/home/u/.wyx", os::AppInfo::profileDir.c_str());
    EXPECT_STREQ("/home/u/.wyx", os::AppInfo::configProfileDir.c_str());
    EXPECT_STREQ("/home/u/.wyx/config.d", os::AppInfo::userConfigDir.c_str());
    EXPECT_STREQ("/home/u/.wyx/config.d/wyxpermissionscreator",
                 os::AppInfo::userConfigFile.c_str());
  }
  {
    ScopedEnvVar profile("WYX_PROFILE", "team/a");
    // Without its own variable the configuration profile follows the general one, so both
    // directories end in team-a.
    ScopedEnvVar configProfile("WYX_CONFIG_PROFILE", nullptr);
    os::AppInfo::setConfigPaths("/etc/wyx", "/home/u/.wyx");
    EXPECT_STREQ("/home/u/.wyx/profiles/team-a", os::AppInfo::profileDir.c_str());
    EXPECT_STREQ("/home/u/.wyx/profiles/team-a", os::AppInfo::configProfileDir.c_str());
    EXPECT_STREQ("/home/u/.wyx/profiles/team-a/config.d", os::AppInfo::userConfigDir.c_str());
  }
  {
    ScopedEnvVar profile("WYX_PROFILE", "p");
    // With both set, the configuration profile is placed under the base directory and not inside
    // the other profile: profiles/c, not profiles/p/profiles/c.
    ScopedEnvVar configProfile("WYX_CONFIG_PROFILE", "c");
    os::AppInfo::setConfigPaths("/etc/wyx", "/home/u/.wyx");
    EXPECT_STREQ("/home/u/.wyx/profiles/p", os::AppInfo::profileDir.c_str());
    EXPECT_STREQ("/home/u/.wyx/profiles/c", os::AppInfo::configProfileDir.c_str());
    EXPECT_STREQ("/home/u/.wyx/profiles/c/config.d/wyxpermissionscreator",
                 os::AppInfo::userConfigFile.c_str());
  }
}
