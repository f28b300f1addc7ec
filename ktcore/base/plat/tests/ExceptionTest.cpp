/*
 * Checks how exceptions build their text and type in fixed buffers, and how system errors carry
 * the number of the failure. A message holds at most 255 bytes plus the terminator, and longer
 * text is cut instead of allocated. System exceptions add the system's text and the number to the
 * message and put the number into the type as "System/13". Since formatting can itself change
 * errno, the tests set errno just before the call and check that this value survives.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cwchar>
#include <cstring>
#include <string>

#include "plat/Exception.h"

namespace {

using plat::Exception;

TEST(Exception, NullMessageIsEmptyWithEmptyType) {
  Exception e(nullptr);
  EXPECT_STREQ("", e.msg);
  EXPECT_STREQ("", e.type);
}

TEST(Exception, LongAsciiMessageKeepsFirst255Bytes) {
  std::string text(300, 'x');
  Exception e(text.c_str());
  EXPECT_EQ(std::string(255, 'x'), e.msg);
}

TEST(Exception, CutNeverSplitsAUtf8Character) {
  // 254 ASCII bytes, then a two-byte character that would end at byte 256.
  std::string text = std::string(254, 'a') + "\xC3\xA9" + "tail";
  Exception e(text.c_str());
  // Only the first byte of the two-byte character would fit at position 255, so the whole
  // character goes and the message ends one byte short of the limit.
  EXPECT_EQ(std::string(254, 'a'), e.msg);
}

TEST(Exception, FormattedConstructorLeavesTypeEmpty) {
  Exception e(0, "%s=%d", "n", 42);
  EXPECT_STREQ("n=42", e.msg);
  EXPECT_STREQ("", e.type);
}

TEST(Exception, AddDetailAppendsColonEvenToEmptyMessage) {
  Exception empty;
  empty.addDetail("v=%d", 7);
  EXPECT_STREQ(": v=7", empty.msg);
  Exception e("open");
  // Calls can be chained, and each puts its own ": " before the new detail.
  EXPECT_STREQ("open: x: y", e.addDetail("x").addDetail("y").msg);
}

TEST(Exception, IsTypeMatchesNameUpToSlash) {
  // A name matches the whole type or the part before a slash, so "SystemX" is no "System". A null
  // name acts as an empty one and matches only an empty type.
  struct Case {
    const char* type;
    const char* name;
    bool expected;
  } cases[] = {
      {"System/13", "System", true}, {"System", "System", true},
      {"SystemX", "System", false},  {"AssertionFail", "System", false},
      {"", nullptr, true},           {"", "", true},
      {"BadUtf8", nullptr, false},   {"System/13", "System/13", true},
  };
  for (const Case& c : cases) {
    Exception e;
    // The base constructors leave the type empty, so the test writes the buffer itself, bounded by
    // its size.
    plat::strAppend(e.type, Exception::kTextSize, c.type);
    EXPECT_EQ(c.expected, e.isType(c.name)) << c.type << " / " << (c.name ? c.name : "null");
  }
}

TEST(Exception, TypeBaseAndDetail) {
  Exception e;
  plat::strAppend(e.type, Exception::kTextSize, "System/13");
  EXPECT_STREQ("System", e.getTypeBase().c_str());
  // The detail is what follows the slash. A type without a slash has none, which is reported as
  // null rather than as empty text.
  EXPECT_STREQ("13", e.getTypeDetail());
  plat::AssertionFail a("x", "f", 1);
  EXPECT_EQ(nullptr, a.getTypeDetail());
  EXPECT_STREQ("AssertionFail", a.getTypeBase().c_str());
}

TEST(Exception, CopiesAreIndependentValues) {
  Exception a("first");
  Exception b(a);
  b.addDetail("more");
  EXPECT_STREQ("first", a.msg);
  EXPECT_STREQ("first: more", b.msg);
}

// The wording of system errors depends on the C library and locale, so expected messages are built
// from the same lookup. EXPECT is used because gtest's ASSERT macros cannot stand in a function
// that returns a value.
std::string systemText(int err) {
  char buf[256];
  EXPECT_TRUE(plat::getErrorText(err, buf, sizeof buf));
  return buf;
}

TEST(SystemException, DecoratesMessageWithSystemText) {
  plat::SystemException e("open(/x)", ENOENT);
  EXPECT_EQ("open(/x): " + systemText(ENOENT) + " (2)", e.msg);
  EXPECT_STREQ("System/2", e.type);
  EXPECT_EQ(ENOENT, e.err);
  EXPECT_TRUE(e.isType("System"));
}

TEST(SystemException, ZeroErrorOnEmptyMessageIsSuccess) {
  // An empty message gets no leading ": ", unlike in addDetail.
  plat::SystemException e("", 0);
  EXPECT_STREQ("Success (0)", e.msg);
  EXPECT_STREQ("System/0", e.type);
}

TEST(SystemException, UnknownNumberGivesUnknownError) {
  // The lookup fails for this number, so fixed words replace the system text, but the number is
  // still shown.
  plat::SystemException e("op", 99999);
  EXPECT_STREQ("op: Unknown error (99999)", e.msg);
}

TEST(SystemException, TextThatDoesNotFitGivesUnknownError) {
  // The system text needs more room than the 255 - 250 bytes left.
  std::string text(250, 'm');
  plat::SystemException e(text.c_str(), ENOENT);
  // The message and ": " take 252 bytes, leaving room for at most three more.
  EXPECT_EQ(text + ": ", std::string(e.msg).substr(0, 252));
  EXPECT_LE(strlen(e.msg), 255u);
  EXPECT_EQ(std::string::npos, std::string(e.msg).find(systemText(ENOENT)));
}

TEST(SystemException, ErrorTextOnFailureLeavesBufferEmpty) {
  // The buffer starts with other text so that a failed lookup is seen to clear it. Four bytes are
  // too few for the text of ENOENT.
  char buf[8] = "junk";
  EXPECT_FALSE(plat::getErrorText(ENOENT, buf, 4));
  EXPECT_STREQ("", buf);
  EXPECT_FALSE(plat::getErrorText(99999, buf, sizeof buf));
  EXPECT_STREQ("", buf);
}

TEST(SystemException, StdlibExceptionUsesErrnoOfTheFailure) {
  // Nothing may run between this assignment and the constructor, since a library call could change
  // errno.
  errno = EACCES;
  plat::StdlibException e("chmod(%s)", "/etc");
  EXPECT_EQ(EACCES, e.err);
  EXPECT_EQ("chmod(/etc): " + systemText(EACCES) + " (13)", e.msg);
  // Building the exception must leave errno as it was for code that reads it afterwards.
  EXPECT_EQ(EACCES, errno);
}

// A wide character that the C locale cannot convert makes the formatting set
// errno (EILSEQ); the exception must still carry the errno of the failure.
class FormattingChangesErrno : public ::testing::Test {
protected:
  void SetUp() override {
    const char* cur = setlocale(LC_CTYPE, nullptr);
    // The name is copied because the next setlocale call may overwrite the string it points to.
    saved = cur ? cur : "C";
    setlocale(LC_CTYPE, "C");
  }
  void TearDown() override { setlocale(LC_CTYPE, saved.c_str()); }
  std::string saved;
  const wchar_t wide[2] = {0x20AC, 0};
};

TEST_F(FormattingChangesErrno, StdlibExceptionKeepsTheFailureErrno) {
  errno = EACCES;
  plat::StdlibException e("open(%ls)", wide);
  EXPECT_EQ(EACCES, e.err);
  // The 13 is EACCES, so the type too was built from the number saved before formatting.
  EXPECT_STREQ("System/13", e.type);
}

TEST_F(FormattingChangesErrno, CheckRcKeepsTheFailureErrno) {
  errno = ENOENT;
  try {
    // The number has to be saved before the message is formatted, or the failed conversion would
    // replace ENOENT.
    plat::checkRc(-1, "stat(%ls)", wide);
    FAIL() << "no exception";
  } catch (const plat::SystemException& e) {
    EXPECT_EQ(ENOENT, e.err);
  }
}

TEST(SystemException, FmtConstructorFormatsThenDecorates) {
  // The error number stands between the format and its arguments, so errno plays no part here.
  plat::SystemExceptionFmt e("read(%d)", EIO, 5);
  EXPECT_EQ("read(5): " + systemText(EIO) + " (5)", e.msg);
  EXPECT_STREQ("System/5", e.type);
}

TEST(CheckRc, ReturnsNonNegativeValuesUnchanged) {
  // Zero counts as success as well, and the message is not used unless the value is negative.
  EXPECT_EQ(0, plat::checkRc(0, "never"));
  EXPECT_EQ(5, plat::checkRc(5, "never"));
}

TEST(CheckRc, NegativeThrowsPlainSystemExceptionWithErrno) {
  errno = ENOENT;
  try {
    plat::checkRc(-1, "stat(%s)", "/nowhere");
    FAIL() << "no exception";
  } catch (const plat::SystemExceptionFmt&) {
    // C++ tries handlers in order, so the more specific type is listed first to be told apart from
    // a plain SystemException.
    FAIL() << "must be a plain SystemException";
  } catch (const plat::SystemException& e) {
    EXPECT_EQ(ENOENT, e.err);
    EXPECT_EQ("stat(/nowhere): " + systemText(ENOENT) + " (2)", e.msg);
  }
}

TEST(AssertionFail, MessageAndFields) {
  plat::AssertionFail e("i < n", "ktcore/base/plat/x.cpp", 30);
  EXPECT_STREQ("Assertion 'i < n' failed at ktcore/base/plat/x.cpp:30", e.msg);
  EXPECT_STREQ("AssertionFail", e.type);
  // The expression and line are also kept as fields, so a caller need not parse them out of the
  // message.
  EXPECT_STREQ("i < n", e.expr);
  EXPECT_EQ(30, e.line);
}

TEST(ExceptionFmt, FormatsWithEmptyType) {
  plat::ExceptionFmt e("line %d: %s", 3, "bad");
  EXPECT_STREQ("line 3: bad", e.msg);
  EXPECT_STREQ("", e.type);
}

TEST(StrAppendf256, AppendsBounded) {
  char buf[256] = "a";
  // No size is passed, so the buffer must really hold 256 bytes. One character plus 400 is cut to
  // 255, and the same buffer is returned.
  EXPECT_EQ(buf, plat::strAppendf256(buf, "%s", std::string(400, 'b').c_str()));
  EXPECT_EQ(255u, strlen(buf));
}

}  // namespace
