// The help ends the process: with status 0 only when all of it was written.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "ktutil/help.h"
#include "plat/Configuration.h"
#include "plat/StringParameter.h"

namespace {

// Writes to /dev/full fail with "no space left", which gives a dependable output error. stdio may
// not meet it until its buffer is flushed, so even short help must have that checked before
// exiting.
TEST(HelpDeathTest, StatusTellsWhetherTheHelpWasWrittenWhole) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  plat::Configuration conf("Help");
  plat::StringParameter param("Text", "a text", "value", false, &conf);
  for (int mode : {ktutil::HelpPlain, ktutil::HelpXml}) {
    SCOPED_TRACE(mode);
    // The statement runs in a child process, so redirecting stdout and exiting leave the test
    // itself untouched. Status 2 marks a failed redirection and matches neither expected result.
    EXPECT_EXIT(
        {
          if (!freopen("/dev/null", "w", stdout)) _exit(2);
          ktutil::printUsageAndExit(mode, &conf);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
          if (!freopen("/dev/full", "w", stdout)) _exit(2);
          ktutil::printUsageAndExit(mode, &conf);
        },
        ::testing::ExitedWithCode(1),
        "Error writing the help to standard output: No space left on device\n");
  }
}

}  // namespace
