/*
 * Exercises logging from the value string down to the delivered text. A Log value is a
 * comma-separated list of pattern:destination:level elements; applying it gives matching sources
 * their entries, and a written record goes to the destinations whose entry admits it. Until
 * logging is configured, a record that no destination takes is kept in a process-wide memory
 * store, and applying a "*" element replays that store. The fixture supplies two sources and two
 * capturing destinations, while ScopedLog holds a value in force for one scope. Scenarios that
 * configure logging or destroy the store run in a child process, because later tests could not
 * undo either.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/LogCapture.h"
#include "plat/Assert.h"
#include "plat/LogDestMem.h"
#include "plat/LogElement.h"
#include "plat/LogSrc.h"

namespace plat {
namespace {

using kttest::CaptureDest;
using kttest::ScopedLog;

// Walks the linked list of sources and compares names exactly, so case matters here although Log
// patterns ignore it. Null means no such source; LogValuesGiveLevels dereferences the result
// directly and so relies on both names existing in the test program.
LogSrc* findSource(const char* name) {
  for (LogSrc* s = LogSrc::first(); s; s = s->nextSrc())
    if (std::string(s->getName()) == name) return s;
  return nullptr;
}

class LogSrcTest : public ::testing::Test {
protected:
  LogSrcTest() : dest("logtest"), dest2("logtest2"), alpha("LogTestAlpha"), beta("LogTestBeta") {
    // The store outlives each test. Records left by an earlier test or by static initialisation
    // would upset exact counts such as the 501 expected below.
    LogDestMem::instance().discard(INT_MAX);
  }
  ~LogSrcTest() override { LogDestMem::instance().discard(INT_MAX); }

  // Filters by source because other sources in the process write to the same store.
  std::vector<LogDestMem::Entry> storedFrom(const char* source) {
    std::vector<LogDestMem::Entry> out;
    for (auto& e : LogDestMem::instance().entries())
      if (std::string(e.source.c_str()) == source) out.push_back(e);
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the sources go before the
  // destinations. A ScopedLog local to a test body ends before both.
  CaptureDest dest, dest2;
  LogSrc alpha, beta;
};

TEST_F(LogSrcTest, LogValuesGiveLevels) {
  // A level of -1 means that the source has no entry. For one destination the last matching
  // element wins, so 10 followed by 0 gives 0; across destinations the highest counts, so 10 and
  // 50 give 50. Source patterns and destination names ignore case, and empty elements or an empty
  // destination name are passed over.
  const struct {
    const char* value;
    int alpha, beta, configParameter, configuration;
  } cases[] = {
      {"", -1, -1, -1, -1},
      {"*:logtest:10", 10, 10, 10, 10},
      {"*:logtest:10,LOGTESTALPHA:logtest:100", 100, 10, 10, 10},
      {"*:logtest:10,*:logtest:0", 0, 0, 0, 0},
      {"*:LOGTEST:10", 10, 10, 10, 10},
      {"Config*:logtest:30", -1, -1, 30, 30},
      {"logtestalpha:logtest:+5,logtestbeta:logtest: 7", 5, 7, -1, -1},
      {"*:logtest:10,*:logtest2:50", 50, 50, 50, 50},
      {"*::10,,,*:logtest:3,", 3, 3, 3, 3},
      {"**:logtest:2147483647", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const auto& c : cases) {
    // The scope ends with each row, so entries do not carry over: alpha is back at -1 in the
    // "Config*" row although the row before gave it 10.
    ScopedLog log(c.value);
    EXPECT_EQ(c.alpha, alpha.getLevel()) << c.value;
    EXPECT_EQ(c.beta, beta.getLevel()) << c.value;
    EXPECT_EQ(c.configParameter, findSource("ConfigParameter")->getLevel()) << c.value;
    EXPECT_EQ(c.configuration, findSource("Configuration")->getLevel()) << c.value;
  }
}

TEST_F(LogSrcTest, EntriesPerDestinationAreIndependentAndCapped) {
  // getDestLevel reports the entry as written, 50, while getLevel applies the destination's own
  // level first. Alpha therefore gets the larger of 10 and min(50, 20), which is 20; beta has only
  // the entry of 10.
  dest2.setLevel(20);
  ScopedLog log("*:logtest:10,LogTestAlpha:logtest2:50");
  EXPECT_EQ(10, alpha.getDestLevel(&dest));
  EXPECT_EQ(50, alpha.getDestLevel(&dest2));
  EXPECT_EQ(-1, beta.getDestLevel(&dest2));
  EXPECT_EQ(20, alpha.getLevel()) << "the destination's level caps the entry";
  EXPECT_EQ(10, beta.getLevel());
}

TEST_F(LogSrcTest, BadElementsAreReportedOnStandardError) {
  // The level must reach to the end of its element: a blank or a plus sign before the digits is
  // accepted, but a trailing blank, a letter or a minus sign is reported. Empty elements and an
  // empty destination name produce no report.
  const struct {
    const char* value;
    std::string report;  // printed once, though applying reads the value twice
  } cases[] = {
      {"*:nosuchdest:10", "No LogDest found: 'nosuchdest'\n"},
      {"*:logtest", "Failed to parse log param element: '*:logtest'\n"},
      {"*:logtest:", "Failed to parse log param element: '*:logtest:'\n"},
      {"*:logtest:10x", "Failed to parse log param element: '*:logtest:10x'\n"},
      {"*:logtest:10 ", "Failed to parse log param element: '*:logtest:10 '\n"},
      {"*:logtest:-1", "Failed to parse log param element: '*:logtest:-1'\n"},
      {"*", "Failed to parse log param element: '*'\n"},
      {"*::10", ""},
      {",,", ""},
      {"*:logtest:5,", ""},
      {"*:logtest:+5", ""},
      {"*:logtest:  5", ""},
  };
  for (const auto& c : cases) {
    // Capturing starts before the value is applied and is read only after the inner scope has
    // ended, so output from restoring the earlier value would also count against the row.
    testing::internal::CaptureStderr();
    { ScopedLog log(c.value); }
    EXPECT_EQ(c.report, testing::internal::GetCapturedStderr()) << c.value;
  }
}

TEST_F(LogSrcTest, ElementParsing) {
  testing::internal::CaptureStderr();
  // Only the first two colons separate fields. The rest, "42:x", is the level text as a whole and
  // fails to parse, yet the pattern and the destination name stay readable in the invalid element.
  LogElement e("Pat*:logtest:42:x");
  EXPECT_EQ("Failed to parse log param element: 'Pat*:logtest:42:x'\n",
            testing::internal::GetCapturedStderr());
  EXPECT_STREQ("Pat*", e.pattern);
  EXPECT_STREQ("logtest", e.destName);
  EXPECT_FALSE(e.isValid()) << "\"42:x\" is no level";
  LogElement ok("a:logtest2:7");
  EXPECT_TRUE(ok.isValid());
  EXPECT_EQ(&dest2, ok.dest);
  EXPECT_EQ(7, ok.level);
  LogElement empty("");
  EXPECT_FALSE(empty.isValid());
}

TEST_F(LogSrcTest, DeliveryByLevelAndReadiness) {
  ScopedLog log("LogTestAlpha:logtest:10");
  // The limit is inclusive: 10 passes an entry of 10 and 11 does not. The refused record is not
  // lost but goes to the store, where it is found below.
  alpha.write(10, "taken %d", 1);
  alpha.write(11, "too verbose");
  alpha.error("error");
  ASSERT_EQ(2u, dest.lines.size());
  EXPECT_EQ("taken 1", dest.lines[0].text);
  EXPECT_EQ("LogTestAlpha", dest.lines[0].source);
  EXPECT_EQ(0, dest.lines[1].level);
  // A destination that is not ready counts as not taking the record, so the text goes to the store
  // instead. The two delivered records do not appear there, which is why the store holds exactly
  // two for this source.
  dest.ready = false;
  alpha.info("while not ready");
  EXPECT_EQ(2u, dest.lines.size());
  auto stored = storedFrom("LogTestAlpha");
  ASSERT_EQ(2u, stored.size());
  EXPECT_STREQ("too verbose", stored[0].text.c_str());
  EXPECT_STREQ("while not ready", stored[1].text.c_str());
  beta.info("no entry: stored before configuration");
  EXPECT_EQ(1u, storedFrom("LogTestBeta").size());
}

TEST_F(LogSrcTest, TextsAreEscapedNotSplitAndCut) {
  ScopedLog log("LogTestAlpha:logtest:100");
  alpha.info("a~b");
  alpha.info("x\ny\t\x7f\xc3\xa9");
  // 4094 letters plus the two-byte character make 4096 bytes. The text must end at 4094, because
  // half a character would be invalid UTF-8.
  std::string longText(4094, 'a');
  alpha.info("%s\xc3\xa9tail", longText.c_str());
  ASSERT_EQ(3u, dest.lines.size());
  EXPECT_EQ("a~~b", dest.lines[0].text);
  EXPECT_EQ("x~^Jy~^I~^?\xc3\xa9", dest.lines[1].text);
  EXPECT_EQ(longText, dest.lines[2].text) << "cut before the two-byte character";
}

TEST_F(LogSrcTest, WriteLinesSkipsEmptyLines) {
  ScopedLog log("LogTestAlpha:logtest:100");
  // The run of three newlines encloses two empty lines; neither they nor the end after the last
  // newline may produce a record.
  alpha.writeLines(30, "one\n\n\ntwo\n");
  ASSERT_EQ(2u, dest.lines.size());
  EXPECT_EQ("one", dest.lines[0].text);
  EXPECT_EQ("two", dest.lines[1].text);
}

TEST_F(LogSrcTest, StoreKeepsFiveHundredRecordsAndAMarker) {
  // Records m0 to m499 are kept, the next write adds one marker at level 0, and the remaining ones
  // vanish without further markers.
  for (int i = 0; i < 600; ++i) alpha.write(5, "m%d", i);
  auto stored = LogDestMem::instance().entries();
  ASSERT_EQ(501u, stored.size());
  EXPECT_STREQ("m499", stored[499].text.c_str());
  EXPECT_EQ(0, stored[500].level);
  EXPECT_STREQ("LogDestMem", stored[500].source.c_str());
  EXPECT_STREQ("Too many messages, discarding further ones", stored[500].text.c_str());

  ScopedLog log("*:logtest:10");
  // 501 stored records plus a start and a finish line make 503. The start line has index 0, which
  // puts the marker at 501.
  ASSERT_EQ(503u, dest.lines.size());
  EXPECT_EQ("Start replaying stored messages", dest.lines.front().text);
  EXPECT_EQ("Too many messages, discarding further ones", dest.lines[501].text);
  EXPECT_EQ("Finished replaying stored messages", dest.lines.back().text);
}

TEST_F(LogSrcTest, ReplayGoesToStarElementsOnly) {
  alpha.write(5, "five");
  alpha.write(50, "fifty");
  beta.write(10, "ten");
  {
    // "**" matches the same sources as "*" when levels are worked out, but only an element whose
    // pattern is exactly "*" starts a replay. Neither element here qualifies, so the store must
    // stay untouched for the second half.
    ScopedLog notStar("**:logtest:10,LogTestAlpha:logtest2:10");
    EXPECT_TRUE(dest.lines.empty());
    EXPECT_TRUE(dest2.lines.empty());
  }
  dest2.ready = false;
  // The first element would admit "fifty", but its destination is not ready and must neither
  // receive nor use up any records. The second then replays levels up to 10: 5 and 10 go out, 50
  // stays.
  ScopedLog log("*:logtest2:100,*:logtest:10");
  EXPECT_TRUE(dest2.lines.empty()) << "not ready: no replay";
  ASSERT_EQ(4u, dest.lines.size());
  const CaptureDest::Line expected[] = {
      {10, "LogDestMem", "Start replaying stored messages"},
      {5, "LogTestAlpha", "five"},
      {10, "LogTestBeta", "ten"},
      {10, "LogDestMem", "Finished replaying stored messages"},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(expected[i].level, dest.lines[i].level);
    EXPECT_EQ(expected[i].source, dest.lines[i].source);
    EXPECT_EQ(expected[i].text, dest.lines[i].text);
  }
  // Replaying removes what it delivers, so a later "*" element does not repeat it.
  auto left = storedFrom("LogTestAlpha");
  ASSERT_EQ(1u, left.size()) << "above the replayed level: kept";
  EXPECT_STREQ("fifty", left[0].text.c_str());
  EXPECT_TRUE(storedFrom("LogTestBeta").empty());
}

TEST_F(LogSrcTest, OverrideReplacesTheLogValue) {
  ScopedLog log("*:logtest:10");
  // The override takes the place of the whole value and is not merged with it: beta loses its 10
  // and falls to -1. Passing null brings the value of the enclosing scope back into force.
  LogSrc::setLogOverride("LogTestAlpha:logtest:77");
  EXPECT_EQ(77, alpha.getLevel());
  EXPECT_EQ(-1, beta.getLevel());
  LogSrc::setLogOverride(nullptr);
  EXPECT_EQ(10, alpha.getLevel());
  EXPECT_EQ(10, beta.getLevel());
}

TEST_F(LogSrcTest, PrintNamesNewestFirstWrapped) {
  // Sources are listed newest first, so this one must come before beta and alpha, which the
  // fixture built just earlier.
  LogSrc newest("LogTestNewest");
  FILE* f = tmpfile();
  ASSERT_NE(nullptr, f);
  LogSrc::printNames(79, f);
  // C requires repositioning between writing and reading on the same stream, and the reading has
  // to start at the top anyway.
  rewind(f);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof(buf), f)) out += buf;
  fclose(f);
  EXPECT_EQ(0u, out.find("  LogTestNewest, LogTestBeta, LogTestAlpha"));
  EXPECT_EQ('\n', out.back());
  size_t start = 0;
  // Takes one line per newline. Text after the last newline would escape the loop, which is why
  // the final character is checked first.
  for (size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
    std::string line = out.substr(start, nl - start);
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(0u, line.find("  ")) << line;
  }
}

TEST_F(LogSrcTest, DestroyedDestinationIsForgotten) {
  {
    CaptureDest shortLived("logtestshort");
    // Declared after the destination, so the value is withdrawn before the destination itself is
    // destroyed.
    ScopedLog log("LogTestAlpha:logtestshort:10");
    EXPECT_EQ(10, alpha.getLevel());
    EXPECT_EQ(&shortLived, LogDest::find("LOGTESTSHORT"));
  }
  EXPECT_EQ(nullptr, LogDest::find("logtestshort"));
  EXPECT_EQ(-1, alpha.getDestLevel(nullptr));
  alpha.info("after");  // must not reach the destroyed destination
}

TEST_F(LogSrcTest, SoftAssertionsLogOnTheAssertionSource) {
  CaptureDest cap("logtestassert");
  ScopedLog log("Assertion:logtestassert:0");
  // The condition is false, yet execution continues past the macro. Its record has level 0, which
  // an entry of 0 just admits; only the start of the text is compared because the rest depends on
  // the location.
  PLAT_SOFT_ASSERT(1 + 1 == 3);
  ASSERT_EQ(1u, cap.lines.size());
  EXPECT_EQ("Assertion", cap.lines[0].source);
  EXPECT_EQ(0, cap.lines[0].level);
  EXPECT_EQ(0u, cap.lines[0].text.find("Warning: Assertion '1 + 1 == 3' failed at "))
      << cap.lines[0].text;
}

// Returns 0 on success or the number of the step that failed, which the caller turns into the
// child's exit code.
int configuredScenario() {
  CaptureDest dest("logtestconf");
  LogSrc src("LogTestConf");
  LogDestMem::instance().discard(INT_MAX);
  src.write(5, "early");
  src.write(50, "early verbose");
  ScopedLog log("*:logtestconf:10");
  // The three lines are the start line, "early" and the finish line. "early verbose" at 50 stays
  // in the store, and configuring must then discard it.
  if (dest.lines.size() != 3) return 1;
  LogSrc::configure();
  if (!LogSrc::isConfigured() || LogDestMem::instance().size() != 0) return 2;
  if (src.isEnabled(11) || !src.isEnabled(10)) return 3;
  // With logging configured, the store no longer takes records, so even an error from a source
  // without an entry disappears.
  LogSrc late("LogTestLate");  // no entry since the Log value was applied
  late.error("dropped");
  if (LogDestMem::instance().size() != 0) return 4;
  src.write(10, "direct");
  if (dest.lines.back().text != "direct") return 5;
  LogSrc::configure();  // once only
  return 0;
}

TEST(LogSrcConfigure, ConfiguredSourcesSkipAndDrop) {
  // _exit: the child's exit handlers (and leak checks) are not the point here.
  EXPECT_EXIT(_exit(configuredScenario()), ::testing::ExitedWithCode(0), "");
}

// A static source whose constructor has not run yet sits in zeroed storage.
__attribute__((no_sanitize("vptr"))) void writeBeforeConstruction() {
  alignas(LogSrc) static unsigned char raw[sizeof(LogSrc)];
  reinterpret_cast<LogSrc*>(raw)->writeText(0, "too early");
}

TEST(LogSrcDeathTest, WritingBeforeConstructionFails) {
  // The failed assertion ends the process, so the call runs in a child whose standard error must
  // contain this text.
  EXPECT_DEATH(writeBeforeConstruction(), "Assertion 'constructed' failed");
}

// Statics destroyed after the memory store at exit may still write.
int storeGoneScenario() {
  CaptureDest dest("logtestgone");
  LogSrc src("LogTestGone");
  src.info("kept before the end");
  if (!LogDestMem::alive()) return 1;
  // Runs the destructor by hand while the process lives on. From here only the static alive() may
  // be asked about the store.
  LogDestMem::instance().~LogDestMem();  // as at exit
  if (LogDestMem::alive()) return 2;
  src.info("after the store");
  {
    ScopedLog log("*:logtestgone:10,LogTestGone:logtestgone:100");  // applies and replays
    src.debug("still delivered");
  }
  LogSrc::configure();
  // Exactly one line shows that neither the earlier records nor the replay's start and finish
  // lines were delivered once the store was gone.
  return dest.lines.size() == 1 && dest.lines[0].text == "still delivered" ? 0 : 3;
}

TEST(LogSrcDeathTest, WritingAfterTheStoreIsGoneIsHarmless) {
  // _exit: the destroyed store must not be destroyed again.
  EXPECT_EXIT(_exit(storeGoneScenario()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace plat
