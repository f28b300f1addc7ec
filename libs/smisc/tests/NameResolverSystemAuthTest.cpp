#include "smisc/NameResolverSystemAuth.h"

#include <pwd.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "testing/useEnglish.h"

#include "score/Mode.h"

namespace {

class NameResolverTest : public ::testing::Test {
protected:
  void SetUp() override { kttest::useEnglish(); }
  void TearDown() override { score::currentMode = score::User; }
  smisc::NameResolverSystemAuth resolver;
};

// Names every Debian machine has, and names and numbers none has.
const char kNoAccount[] = "no-such-account-here";
const char kNoId[] = "4000000000";

}  // namespace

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

TEST_F(NameResolverTest, EmptyUserNameIsTheServerOwner) {
  struct passwd* me = getpwuid(getuid());
  ASSERT_NE(nullptr, me);
  EXPECT_EQ(std::string("Corvane Server owner [") + me->pw_name + "]",
            resolver.displayName("", nullptr, false).c_str());
  score::currentMode = score::Service;
  EXPECT_STREQ("Corvane Server owner [root]", resolver.displayName("", nullptr, false).c_str());
}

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
