/*
 * Checks the parsing of mode names, the translated descriptions and the mode at start. Only the
 * descriptions need English selected first, since the names are fixed text.
 */
#include "score/Mode.h"

#include <gtest/gtest.h>

#include "testing/useEnglish.h"
#include "plat/Exception.h"

TEST(Mode, ParsesNamesWithoutRegardToCase) {
  const struct {
    const char* text;
    score::Mode mode;
  } cases[] = {{"user", score::User}, {"SERVICE", score::Service}, {"Virtual", score::Virtual}};
  for (const auto& c : cases) {
    EXPECT_TRUE(score::isValidModeName(c.text)) << c.text;
    EXPECT_EQ(c.mode, score::parseModeName(c.text)) << c.text;
  }
}

TEST(Mode, RefusesOtherNames) {
  // "serv" and "users" show that a name must match as a whole, and " user" that blanks are not
  // trimmed.
  for (const char* text : {"", "users", "serv", " user", "root"}) {
    EXPECT_FALSE(score::isValidModeName(text)) << text;
    try {
      score::parseModeName(text);
      ADD_FAILURE() << text;
    } catch (plat::Exception& e) {
      EXPECT_STREQ("Bad mode name", e.msg);
    }
  }
  EXPECT_FALSE(score::isValidModeName(nullptr));
}

TEST(Mode, DescriptionsFallBackToUserMode) {
  kttest::useEnglish();
  EXPECT_STREQ("Virtual Mode", score::modeDescription(score::Virtual));
  EXPECT_STREQ("Service Mode", score::modeDescription(score::Service));
  EXPECT_STREQ("User Mode", score::modeDescription(score::User));
  // 7 is no value of Mode and takes the fallback.
  EXPECT_STREQ("User Mode", score::modeDescription(7));
}

// Holds only as long as no test run earlier in the same process changes currentMode.
TEST(Mode, CurrentModeStartsAsUser) {
  EXPECT_EQ(score::User, score::currentMode);
  EXPECT_STREQ("user", score::modeName());
}
