/*
 * Checks how failed assertions behave in each form: a recoverable check throws, a soft one logs a
 * warning and goes on, a fatal one reports and ends the process. The log hook is process-wide, so
 * the fixture installs a capturing one and puts the old one back after each test. Death tests set
 * their hooks inside the death statement, which runs in a child process, so the parent's hooks
 * stay as they were. The last tests cover BadUtf8 and the switch that turns its construction into
 * a failed check.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/Assert.h"
#include "plat/BadUtf8.h"
#include "plat/assertHooks.h"

namespace {

std::vector<std::string> logged;

void captureLog(const char* text) { logged.push_back(text); }

// Keeps the installed log hook and restores it after the test.
class AssertTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The list is global and outlives each test, so lines of an earlier one would spoil the
    // counts.
    logged.clear();
    saved = plat::setAssertionLog(captureLog);
  }
  void TearDown() override { plat::setAssertionLog(saved); }

  plat::AssertionLogFn saved = nullptr;
};

void logToStderr(const char* text) { fprintf(stderr, "LOG:%s\n", text); }

void twoFrames(std::vector<char*>& lines) {
  lines.push_back(plat::strDup("frame one"));
  lines.push_back(plat::strDup("frame two"));
}

void flushToStderr() { fprintf(stderr, "FLUSHED\n"); }

void throwingLog(const char*) { throw std::runtime_error("log broken"); }

// Fails again from inside the log hook, while the first failure is still being reported.
void failingAgain(const char*) {
  plat::AssertionFail again("second", "f", 2);
  plat::failAssertion(again);
}

bool switchOn() { return true; }

int checkedValue(int v) {
  PLAT_CHECK(v > 0);
  return v;
}

TEST_F(AssertTest, RecoverableCheckThrowsTheAssertion) {
  EXPECT_EQ(3, checkedValue(3));
  try {
    checkedValue(-1);
    FAIL() << "no exception";
  } catch (const plat::AssertionFail& e) {
    EXPECT_STREQ("v > 0", e.expr);
    EXPECT_STREQ("AssertionFail", e.type);
  }
}

TEST_F(AssertTest, RecoverableCheckWithMessageAddsDetail) {
  int v = 9;
  try {
    PLAT_CHECK_MSG(v < 5, "v=%d", v);
    FAIL() << "no exception";
  } catch (const plat::AssertionFail& e) {
    EXPECT_NE(nullptr, strstr(e.msg, "failed at"));
    EXPECT_NE(nullptr, strstr(e.msg, ": v=9"));
  }
}

TEST_F(AssertTest, SoftCheckWarnsAndContinues) {
  int reached = 0;
  // This check fails and warns, while the one after the assignment passes, so exactly one line is
  // expected.
  PLAT_SOFT_ASSERT(reached == 1);
  reached = 1;
  PLAT_SOFT_ASSERT(reached == 1);
  ASSERT_EQ(1u, logged.size());
  // A find result of 0 means that the line begins with this text; the source position after it is
  // left open.
  EXPECT_EQ(0u, logged[0].find("Warning: Assertion 'reached == 1' failed at "));
}

TEST_F(AssertTest, WarnAssertionSwallowsLoggingFailures) {
  plat::setAssertionLog(throwingLog);
  // An exception that escaped this call would fail the test, so reaching the next line is the
  // proof.
  plat::warnAssertion(plat::AssertionFail("x", "f", 1));
  SUCCEED();
}

using AssertDeathTest = AssertTest;

// The pattern also fixes the order: stderr first, then the same line through the log, the frames,
// and the flush last.
TEST_F(AssertDeathTest, FatalCheckWritesStderrLogBacktraceAndFlushes) {
  EXPECT_DEATH(
      {
        plat::setAssertionLog(logToStderr);
        plat::setAssertionBacktrace(twoFrames);
        plat::setAssertionIpcFlush(flushToStderr);
        PLAT_ASSERT_MSG(1 + 1 == 3, "sum=%d", 2);
      },
      "Assertion '1 \\+ 1 == 3' failed at [^\n]*: sum=2\n"
      "LOG:Assertion '1 \\+ 1 == 3' failed at [^\n]*: sum=2\n"
      "LOG:stacktrace: frame one\nLOG:stacktrace: frame two\nFLUSHED\n");
}

// The pattern is anchored at both ends and allows a single line, so a FLUSHED after the throwing
// log would fail the test.
TEST_F(AssertDeathTest, StderrIsWrittenEvenWhenTheLogThrows) {
  EXPECT_DEATH(
      {
        plat::setAssertionLog(throwingLog);
        plat::setAssertionIpcFlush(flushToStderr);
        PLAT_ASSERT(false);
      },
      "^Assertion 'false' failed at [^\n]*\n$");
}

// Only the first failure may appear: the anchored pattern leaves no room for a line about
// "second".
TEST_F(AssertDeathTest, SecondFailureDuringReportAbortsSilently) {
  EXPECT_DEATH(
      {
        plat::setAssertionLog(failingAgain);
        PLAT_ASSERT(!"first");
      },
      "^Assertion '!\"first\"' failed at [^\n]*\n$");
}

TEST_F(AssertDeathTest, WorksWithNoHooksInstalled) {
  EXPECT_DEATH(
      {
        plat::setAssertionLog(nullptr);
        plat::setAssertionBacktrace(nullptr);
        plat::setAssertionIpcFlush(nullptr);
        PLAT_ASSERT(0);
      },
      "Assertion '0' failed");
}

TEST(BadUtf8, CarriesTypeAndMessage) {
  plat::BadUtf8 e("Bad UTF-8 string");
  EXPECT_STREQ("Bad UTF-8 string", e.msg);
  EXPECT_STREQ("BadUtf8", e.type);
  plat::BadUtf8 f(0, "Bad UTF-8 string for %s", "Name");
  EXPECT_STREQ("Bad UTF-8 string for Name", f.msg);
  EXPECT_TRUE(f.isType("BadUtf8"));
}

// The constructor itself must end the process, as nothing else in the statement would. The reader
// is installed in the child only.
TEST(BadUtf8DeathTest, AssertSwitchTurnsItIntoAFailedCheck) {
  EXPECT_DEATH(
      {
        plat::setBadUtf8AssertReader(switchOn);
        plat::BadUtf8 e("Bad UTF-8 string for Name");
      },
      "Assertion '!badUtf8Assert' failed at [^\n]*: Bad UTF-8 string for Name");
}

}  // namespace
