/*
 * Pins down when DString allocates, how its capacity grows, and what its editing methods make of
 * null, empty or out-of-range arguments. The tests read buf and cap directly, because these tell a
 * string without a buffer from one holding empty text. Several pass a string its own buffer as the
 * source, where moving or overwriting the text too early would spoil the input. Locale and
 * environment belong to the whole process, so a change made there would reach later tests unless
 * undone.
 */
#include <gtest/gtest.h>

#include "Utf8Locale.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include "plat/DString.h"
#include "plat/Exception.h"
#include "rdr/MemOutStream.h"

namespace {

using plat::DString;

// Capacities are powers of two with a floor of 8, so zero and negative requests still give 8,
// while 9 moves up to 16 and 17 to 32.
TEST(DString, RoundCapacity) {
  struct Case {
    int n, cap;
  } cases[] = {{-3, 8}, {0, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {1000, 1024}};
  for (const Case& c : cases) EXPECT_EQ(c.cap, DString::roundCapacity(c.n)) << c.n;
}

// Capacity covers the text and its terminating zero: 3 characters need 4 bytes and get 8, 11 need
// 12 and get 16, and 16 need 17 and get 32.
TEST(DString, AppendGrowsInPowersOfTwo) {
  DString d;
  d.append("abc");
  EXPECT_EQ(8, d.cap);
  d.append("12345678");
  EXPECT_EQ(11, d.length());
  EXPECT_EQ(16, d.cap);
  d.append("abcde");
  EXPECT_EQ(16, d.length());
  EXPECT_EQ(32, d.cap);
  EXPECT_STREQ("abc12345678abcde", d.c_str());
}

TEST(DString, NullAppendsNothingEmptyTextAllocates) {
  DString d;
  d.append(nullptr);
  EXPECT_EQ(nullptr, d.buf);
  d.append("");
  ASSERT_NE(nullptr, d.buf);
  EXPECT_STREQ("", d.buf);
  d.append("abcdef", 2);
  // The count is an upper limit: copying stops at the zero after "xy", well before 10.
  d.append("xy\0z", 10);
  EXPECT_STREQ("abxy", d.c_str());
}

// Zero allocates nothing, but a negative size still yields the minimum buffer. Reserved memory is
// terminated at once, so it reads as empty text.
TEST(DString, ReserveAllocatesEvenForNegative) {
  DString d;
  d.reserve(0);
  EXPECT_EQ(nullptr, d.buf);
  d.reserve(-1);
  EXPECT_EQ(8, d.cap);
  d.reserve(100);
  EXPECT_EQ(128, d.cap);
  EXPECT_STREQ("", d.buf);
}

TEST(DString, AppendOfOwnTextSurvivesGrowth) {
  DString d;
  d.append("abcdefg");  // capacity 8, the next append must grow
  // The result needs 7 + 7 + 1 = 15 bytes, so the source lies in the buffer being outgrown and
  // must stay readable until it is copied.
  d.append(d.buf);
  EXPECT_STREQ("abcdefgabcdefg", d.c_str());
}

TEST(DString, FormattedAppend) {
  DString d("%d-%s", 4, "x");
  EXPECT_STREQ("4-x", d.c_str());
  d.appendf("%05d", 42);
  EXPECT_STREQ("4-x00042", d.c_str());
  DString big;
  big.appendf("%300s", "");
  EXPECT_EQ(300, big.length());
  EXPECT_EQ(512, big.cap);
  EXPECT_STREQ("v=7", DString::format("v=%d", 7).c_str());
}

TEST(DString, FormattedAppendOfOwnText) {
  DString grows("abcdefg");  // capacity 8: the append must move the text
  grows.appendf("%s!", grows.buf);
  EXPECT_STREQ("abcdefgabcdefg!", grows.c_str());

  DString retries("abcdefg");  // the first guess is too small, the second moves again
  // The result has 7 + 21 = 28 characters and needs 29 bytes. The arguments keep pointing at the
  // original buffer, so its text must outlast both moves.
  retries.appendf("%s%s%s", retries.buf, retries.buf, retries.buf);
  EXPECT_STREQ("abcdefgabcdefgabcdefgabcdefg", retries.c_str());

  DString ownFormat;
  ownFormat.reserve(64);  // no growth: the output would overwrite the format
  ownFormat.append("<%d>");
  ownFormat.appendf(ownFormat.buf, 5);
  EXPECT_STREQ("<%d><5>", ownFormat.c_str());
}

TEST(DString, PersistentFormattingErrorEnds) {
  // A wide character that cannot be converted in the C locale fails every attempt.
  const char* saved = setlocale(LC_CTYPE, nullptr);
  // A later setlocale call may overwrite the string behind the returned pointer, so the name is
  // copied before the locale changes.
  std::string keep = saved ? saved : "C";
  setlocale(LC_CTYPE, "C");
  const wchar_t wide[] = {0x20AC, 0};
  DString d("keep");
  // More room cannot cure a failed conversion, so the call has to give up instead of growing
  // again, and the earlier text stays.
  d.appendf("%ls", wide);
  EXPECT_STREQ("keep", d.c_str());
  setlocale(LC_CTYPE, keep.c_str());
}

TEST(DString, CopyAndSelfAssignment) {
  DString a("hello");
  DString b(a);
  EXPECT_STREQ("hello", b.c_str());
  EXPECT_NE(a.buf, b.buf);
  // Going through a reference avoids the compiler warning that a plain self-assignment can raise.
  DString& alias = a;
  a = alias;
  EXPECT_STREQ("hello", a.c_str());
  DString empty;
  // Assigning a string without a buffer also drops the target's buffer, leaving null and capacity
  // 0 rather than an empty text.
  b = empty;
  EXPECT_EQ(nullptr, b.buf);
  EXPECT_EQ(0, b.cap);
}

TEST(DString, Replace) {
  // The range is half-open: 1..3 of "abcd" removes "bc", and 4..4 inserts at the end. A negative
  // start, a start past the end or an end past the length changes nothing. Length -1 takes the
  // whole replacement, and a null replacement deletes the range.
  struct Case {
    int start, end;
    const char* s;
    int len;
    const char* expected;
  } cases[] = {
      {1, 3, "XYZ", -1, "aXYZd"}, {3, 2, "XYZ", -1, "abcd"}, {1, 5, "XYZ", -1, "abcd"},
      {4, 4, "ef", -1, "abcdef"}, {0, 4, nullptr, -1, ""},   {1, 2, "XYZ", 1, "aXcd"},
      {-1, 2, "X", -1, "abcd"},   {0, 0, "", -1, "abcd"},
  };
  for (const Case& c : cases) {
    DString d("abcd");
    d.replace(c.start, c.end, c.s, c.len);
    EXPECT_STREQ(c.expected, d.c_str()) << c.start << ".." << c.end;
  }
}

TEST(DString, ReplaceWithOwnTextIsSafe) {
  DString d("abcdefg");
  d.replace(7, 7, d.buf, -1);  // grows while the source is our own buffer
  EXPECT_STREQ("abcdefgabcdefg", d.c_str());
  DString e("abcdef");
  // Two characters replace two, so nothing need grow, yet the source "ef" still lies in the buffer
  // being edited.
  e.replace(0, 2, e.buf + 4, -1);
  EXPECT_STREQ("efcdef", e.c_str());
}

TEST(DString, AppendReplacing) {
  // Matches are taken from the left without overlap: in "aaa" the first two letters become "b" and
  // the last is copied. A null replacement deletes each match.
  struct Case {
    const char* src;
    const char* find;
    const char* repl;
    const char* expected;
  } cases[] = {
      {"aXbXc", "X", "YY", "aYYbYYc"}, {"aaaa", "aa", "b", "bb"},   {"aaa", "aa", "b", "ba"},
      {"abc", "X", "Y", "abc"},        {"aXb", "X", nullptr, "ab"}, {"", "X", "Y", ""},
  };
  for (const Case& c : cases) {
    DString d;
    d.appendReplacing(c.src, c.find, c.repl);
    EXPECT_STREQ(c.expected, d.c_str()) << c.src;
  }
}

TEST(DStringDeathTest, EmptyPatternIsAFatalCheck) {
  DString d;
  // The failed assertion must end the process, so EXPECT_DEATH runs the call in a child and
  // matches what it prints to stderr.
  EXPECT_DEATH(d.appendReplacing("abc", "", "x"), "Assertion 'findLen' failed");
}

TEST(DString, ReplaceAll) {
  DString d("a.b.c");
  d.replaceAll(".", "::");
  EXPECT_STREQ("a::b::c", d.c_str());
  DString self("xx");
  self.replaceAll("x", self.buf);  // replacement text is our own buffer
  EXPECT_STREQ("xxxx", self.c_str());
  DString empty;
  empty.replaceAll("a", "b");
  EXPECT_EQ(nullptr, empty.buf);
}

TEST(DString, AppendCodePoint) {
  DString d;
  // The second argument is a repeat count, and 0 appends nothing. U+20AC takes three bytes in
  // UTF-8.
  d.appendCodePoint('-', 3);
  d.appendCodePoint(0x20AC, 2);
  d.appendCodePoint(0x41, 0);
  EXPECT_STREQ("---\xE2\x82\xAC\xE2\x82\xAC", d.c_str());
}

TEST(DString, FixUtf8) {
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  DString d(
      "a\xFF"
      "b");
  EXPECT_TRUE(d.fixUtf8());
  EXPECT_STREQ(
      "a\xEF\xBF\xBD"
      "b",
      d.c_str());
  // The repaired text gets an exact fit, not a power of two: two letters, three bytes for U+FFFD
  // and the terminator make 6.
  EXPECT_EQ(6, d.cap);
  DString ok("abc");
  int cap = ok.cap;
  EXPECT_FALSE(ok.fixUtf8());
  EXPECT_EQ(cap, ok.cap);
  DString empty;
  EXPECT_FALSE(empty.fixUtf8());
}

using DStringWrap = Utf8Locale;

TEST_F(DStringWrap, Cases) {
  // Width counts columns, not bytes: two wide characters, a blank and "x" fill exactly 6, while
  // "xy" would need 7 and moves down. A word longer than the width stays whole, and the indent
  // goes before continued lines.
  struct Case {
    const char* text;
    int width, indent;
    const char* expected;
  } cases[] = {
      {"a bb ccc", 4, 2, "a bb\n  ccc"},
      {"abcdefgh", 4, 2, "abcdefgh"},
      {"   ", 4, 0, ""},
      {"line\n", 10, 0, "line\n"},
      {"  lead", 10, 0, "  lead"},
      {"a\n  b", 10, 0, "a\n  b"},
      {"ab cd", 5, 0, "ab cd"},
      {"ab cd ", 5, 0, "ab cd"},
      {"ab     \nc", 4, 1, "ab\n \nc"},
      {"\xE4\xB8\xAD\xE4\xB8\xAD x", 6, 0, "\xE4\xB8\xAD\xE4\xB8\xAD x"},  // two columns each
      {"\xE4\xB8\xAD\xE4\xB8\xAD xy", 6, 0, "\xE4\xB8\xAD\xE4\xB8\xAD\nxy"},
      {"a\tb c", 3, 0, "a\tb\nc"},
  };
  for (const Case& c : cases) {
    // The constructor takes a format, so the text is passed as an argument to "%s".
    DString d("%s", c.text);
    d.wrap(c.width, c.indent);
    EXPECT_STREQ(c.expected, d.c_str()) << "[" << c.text << "]";
  }
}

class DStringExpand : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("KT_CORE_HOME", "/home/u", 1);
    unsetenv("KT_CORE_UNSET");
  }
  void TearDown() override { unsetenv("KT_CORE_HOME"); }
};

TEST_F(DStringExpand, Cases) {
  plat::StrMap vars;
  vars[plat::String("V")] = plat::String("val");
  vars[plat::String("N")] = plat::String();
  // Without the throwing flag, an unknown name expands to nothing. "$$" gives one dollar, and a
  // dollar before a character that starts no name is dropped. With both sources on, V comes from
  // the map and KT_CORE_HOME from the environment.
  struct Case {
    const char* text;
    const plat::StrMap* vars;
    bool useEnv;
    const char* expected;
  } cases[] = {
      {"$KT_CORE_HOME/x", nullptr, true, "/home/u/x"},
      {"${KT_CORE_HOME}x", nullptr, true, "/home/ux"},
      {"a$$b", nullptr, true, "a$b"},
      {"${}", nullptr, true, "$"},
      {"a$-b", nullptr, true, "a-b"},
      {"end$", nullptr, true, "end"},
      {"${KT_CORE_UNSET", nullptr, true, ""},
      {"$V/$N/$KT_CORE_HOME", &vars, true, "val///home/u"},
      {"$KT_CORE_HOME", &vars, false, ""},
      {"no dollar", nullptr, false, "no dollar"},
      {"$V$V", &vars, false, "valval"},
  };
  for (const Case& c : cases) {
    DString d(c.text, c.vars, false, c.useEnv);
    EXPECT_STREQ(c.expected, d.c_str()) << c.text;
  }
}

TEST_F(DStringExpand, UnknownNameThrowsWhenAsked) {
  struct Case {
    const char* text;
    bool useEnv;
  } cases[] = {{"a/$KT_CORE_UNSET/b", true}, {"${KT_CORE_UNSET}", true}, {"$KT_CORE_HOME", false}};
  // KT_CORE_HOME is set by the fixture, but with the environment switched off it counts as unknown
  // too.
  for (const Case& c : cases) {
    try {
      DString d(c.text, nullptr, true, c.useEnv);
      ADD_FAILURE() << "no exception for " << c.text;
    } catch (const plat::Exception& e) {
      // The 38 characters compared end after "KT_CORE_", the part both variable names share.
      EXPECT_EQ(0, strncmp("unknown environment variable: KT_CORE_", e.msg, 38)) << e.msg;
    }
  }
}

TEST(DString, TakeStreamAdoptsTheBuffer) {
  rdr::MemOutStream out(16);
  out.writeBytes("abc", 3);
  DString d("old");
  // The capacity of 16 comes from the stream's own buffer, which changes hands and leaves the
  // stream empty. The old text is discarded.
  d.takeStream(out);
  EXPECT_STREQ("abc", d.c_str());
  EXPECT_EQ(16, d.cap);
  EXPECT_EQ(0, out.length());
  plat::String s = d.takeString();
  EXPECT_STREQ("abc", s.c_str());
  EXPECT_EQ(nullptr, d.buf);
}

}  // namespace
