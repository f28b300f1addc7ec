/*
 * Runs os::openUrl with a recording opener installed through ktSetUrlOpener, so nothing is really
 * opened and a test can read from gOpened what would have been. The fixture empties that list and
 * installs the opener before a test, and puts the previous one back after it. LogCapture holds
 * what openUrl logged meanwhile.
 */
#include "os/openUrl.h"

#include "platform/LSOpenHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/LogCapture.h"

using kttest::LogCapture;

namespace {

std::vector<std::string> gOpened;

OSStatus recordingOpener(const char* url) {
  gOpened.push_back(url);
  return noErr;
}

OSStatus refusingOpener(const char*) { return -10814; }

class OpenUrl : public ::testing::Test {
protected:
  void SetUp() override {
    gOpened.clear();
    previous_ = ktSetUrlOpener(recordingOpener);
  }
  void TearDown() override { ktSetUrlOpener(previous_); }
  KtUrlOpener previous_ = nullptr;
};

}  // namespace

TEST_F(OpenUrl, OpensValidUrlsAndSaysSo) {
  LogCapture log({"openUrl"});
  EXPECT_TRUE(os::canOpenUrl());
  EXPECT_TRUE(os::openUrl("https://example.invalid/help?topic=a#b"));
  ASSERT_EQ(1u, gOpened.size());
  EXPECT_EQ("https://example.invalid/help?topic=a#b", gOpened[0]);
  ASSERT_EQ(1u, log.lines.size());
  EXPECT_EQ("100 openUrl: Opened url: https://example.invalid/help?topic=a#b", log.lines[0]);
}

TEST_F(OpenUrl, RefusesWhatIsNoAbsoluteUrl) {
  LogCapture log({"openUrl"});
  const char* const bad[] = {"not a valid url", "--help", "relative/path", "a\xFF", "http://[::1"};
  for (const char* url : bad) EXPECT_FALSE(os::openUrl(url)) << url;
  // The five strings and this null each log one line, hence the six expected below.
  EXPECT_FALSE(os::openUrl(nullptr));
  EXPECT_TRUE(gOpened.empty());
  ASSERT_EQ(6u, log.lines.size());
  EXPECT_EQ("100 openUrl: Failed to open url: not a valid url", log.lines[0]);
}

TEST_F(OpenUrl, ReportsAnOpenerThatFails) {
  // TearDown puts back the opener saved in SetUp, so this second replacement needs no clean-up.
  ktSetUrlOpener(refusingOpener);
  EXPECT_FALSE(os::openUrl("https://example.invalid/"));
}
