/*
 * Checks the string classes for who owns a buffer and how null is treated, and the free C-string
 * helpers for their results on literals. Null runs through nearly all of it: a null string is a
 * value of its own in the classes, while the helpers mostly accept a null pointer and treat it
 * like empty text. Buffers from strDup go into a String through adopt, which then frees them.
 * Helpers that edit in place get writable arrays, since literals must not be written to.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat/Exception.h"
#include "plat/String.h"

namespace {

using plat::String;

// The differing buf pointers show that a copy has its own storage, so both objects can free
// theirs. Null sorts before text, equals another null and is not less than it, which gives the
// strict order that sorting needs.
TEST(String, CopiesAndOrdersWithNullFirst) {
  String a("abc");
  String b(a);
  EXPECT_NE(a.buf, b.buf);
  EXPECT_STREQ("abc", b.c_str());
  String none;
  String noneCopy(none);
  EXPECT_TRUE(noneCopy.isNull());
  EXPECT_TRUE(none < a);
  EXPECT_FALSE(a < none);
  EXPECT_FALSE(none < noneCopy);
  EXPECT_TRUE(none == noneCopy);
  EXPECT_TRUE(String("a") < String("b"));
  EXPECT_TRUE(String("") < String("a"));
}

// Comparing buf pointers shows whether assign reallocated. Passing s.buf itself is the delicate
// case: freeing the old storage before reading the argument would copy from freed memory.
TEST(String, AssignKeepsStorageForEqualText) {
  String s("same");
  char* before = s.buf;
  s.assign("same");
  EXPECT_EQ(before, s.buf);
  s.assign(s.buf);
  EXPECT_EQ(before, s.buf);
  s.assign("other");
  EXPECT_STREQ("other", s.c_str());
  s.assign(nullptr);
  EXPECT_TRUE(s.isNull());
}

// After takeBuf the string is null and the caller owns the buffer. It is released with delete[],
// so a buffer handed to adopt must come from new[], as the one from strDup does.
TEST(String, AdoptAndTakeHandOverOwnership) {
  String s;
  s.adopt(plat::strDup("owned"));
  EXPECT_STREQ("owned", s.c_str());
  char* taken = s.takeBuf();
  EXPECT_TRUE(s.isNull());
  EXPECT_STREQ("owned", taken);
  delete[] taken;
}

TEST(SecureString, AssignCopiesPrefixAndAdoptReplaces) {
  plat::SecureString s;
  s.assign("secret", 3);
  EXPECT_STREQ("sec", s.c_str());
  s.assign(s.buf);  // our own text stays readable while it is copied
  EXPECT_STREQ("sec", s.c_str());
  s.assign(nullptr);
  EXPECT_TRUE(s.isNull());
  s.adopt(plat::strDup("pw"));
  EXPECT_STREQ("pw", s.c_str());
}

TEST(SecureMemory, ZeroEqualAndCopy) {
  // The lengths lie at zero and around eight bytes, so a helper that works in eight-byte steps
  // would have both its main loop and its remainder run.
  for (size_t n : {0u, 1u, 7u, 8u, 9u, 23u}) {
    std::vector<unsigned char> a(n, 0xAB), b(n, 0);
    plat::secureCopy(b.data(), a.data(), n);
    EXPECT_TRUE(plat::secureEqual(a.data(), b.data(), n)) << n;
    plat::secureZero(a.data(), n);
    EXPECT_EQ(std::vector<unsigned char>(n, 0), a) << n;
    // With n = 0 nothing is compared and the buffers count as equal, so the inequality can be
    // expected only from one byte upwards.
    if (n > 0) {
      EXPECT_FALSE(plat::secureEqual(a.data(), b.data(), n)) << n;
    }
  }
  EXPECT_TRUE(plat::secureEqual("x", "y", 0));
}

TEST(CString, DupAndLengths) {
  EXPECT_EQ(nullptr, plat::strDup(nullptr));
  String empty;
  empty.adopt(plat::strDup("ab", 0));
  EXPECT_STREQ("", empty.c_str());
  String two;
  // The length is an upper limit, not a promise: copying stops at the NUL after two characters
  // although three were allowed.
  two.adopt(plat::strDup("ab", 3));
  EXPECT_STREQ("ab", two.c_str());
  EXPECT_EQ(0, plat::strLen(nullptr));
  EXPECT_EQ(0, plat::strNLen(nullptr, 5));
  EXPECT_EQ(2, plat::strNLen("abcd", 2));
  // A negative limit means no limit.
  EXPECT_EQ(4, plat::strNLen("abcd", -1));
  // This variant pairs with free, unlike strDup, whose result needs delete[]. Mixing the two is
  // undefined behaviour.
  char* m = plat::strDupMalloc("m");
  EXPECT_STREQ("m", m);
  free(m);
}

TEST(CString, CopyTruncatesAndReportsFullLength) {
  char dst[4];
  // The result is the source length, 6, not the 3 characters that fit beside the NUL. A caller
  // detects truncation by a result that is not below the buffer size.
  EXPECT_EQ(6, plat::strCopy(dst, "abcdef", sizeof dst));
  EXPECT_STREQ("abc", dst);
  EXPECT_EQ(0, plat::strCopy(dst, nullptr, sizeof dst));
  EXPECT_STREQ("", dst);
}

// A null pointer sorts before text. As an unsigned byte 0xE9 is 233 and sorts after 'a' (97); as a
// signed char it would be -23 and sort before it.
TEST(CString, Compare) {
  EXPECT_EQ(0, plat::strCmp(nullptr, nullptr));
  EXPECT_EQ(-1, plat::strCmp(nullptr, "a"));
  EXPECT_EQ(1, plat::strCmp("a", nullptr));
  EXPECT_GT(plat::strCmp("\xE9", "a"), 0);  // bytes compare unsigned
  EXPECT_EQ(0, plat::strCmp("x", "x"));
}

// A null affix acts as an empty one and matches, and a null text acts as empty text: it matches ""
// but not "x".
TEST(CString, PrefixAndSuffixTests) {
  struct Case {
    const char* s;
    const char* affix;
    bool starts, startsNoCase, ends, endsNoCase;
  } cases[] = {
      {"abc", nullptr, true, true, true, true}, {nullptr, "x", false, false, false, false},
      {nullptr, "", true, true, true, true},    {"abc", "ab", true, true, false, false},
      {"abc", "AB", false, true, false, false}, {"abc", "bc", false, false, true, true},
      {"abc", "BC", false, false, false, true}, {"ab", "abc", false, false, false, false},
  };
  for (const Case& c : cases) {
    // Building a std::string from a null pointer is undefined, so null is replaced by a word for
    // the trace.
    SCOPED_TRACE(std::string(c.s ? c.s : "null") + " / " + (c.affix ? c.affix : "null"));
    EXPECT_EQ(c.starts, plat::startsWith(c.s, c.affix));
    EXPECT_EQ(c.startsNoCase, plat::startsWithNoCase(c.s, c.affix));
    EXPECT_EQ(c.ends, plat::endsWith(c.s, c.affix));
    EXPECT_EQ(c.endsNoCase, plat::endsWithNoCase(c.s, c.affix));
  }
}

TEST(CString, HashIsFnv1aOverOctets) {
  EXPECT_EQ(0xcbf29ce484222325ull, plat::strHash(nullptr));
  EXPECT_EQ(0xcbf29ce484222325ull, plat::strHash(""));
  EXPECT_EQ(0xaf63dc4c8601ec8cull, plat::strHash("a"));
  uint64_t h = 0xcbf29ce484222325ull;
  // The expected hash is worked out by hand: XOR first, then multiply, with wraparound in 64 bits.
  // The bytes are unsigned, since a sign-extended 0xC3 would change the upper bits.
  for (unsigned char c : {0xC3u, 0xA9u}) h = (h ^ c) * 0x100000001b3ull;
  EXPECT_EQ(h, plat::strHash("\xC3\xA9"));
}

TEST(CString, SearchAndEdit) {
  const char* text = "ab\0c";
  EXPECT_TRUE(plat::strContainsChar(text, text + 2, 'b'));
  // The range text to text + 4 does include 'c', so the search must stop at the NUL and not merely
  // at the end pointer.
  EXPECT_FALSE(plat::strContainsChar(text, text + 4, 'c'));  // beyond the NUL
  EXPECT_FALSE(plat::strContainsChar(nullptr, nullptr, 'a'));
  char hay[] = "Hello World";
  EXPECT_EQ(hay + 6, plat::strCaseStr(hay, "wOR"));
  EXPECT_EQ(hay, plat::strCaseStr(hay, ""));
  char s[] = "a-b_c";
  plat::removeChars(s, "-_");
  EXPECT_STREQ("abc", s);
  plat::removeChars(nullptr, "x");
}

TEST(CString, WhiteSpace) {
  EXPECT_FALSE(plat::hasNonSpace(nullptr));
  EXPECT_FALSE(plat::hasNonSpace(" \t\r\n"));
  EXPECT_TRUE(plat::hasNonSpace(" \vx"));
  // With nothing but white space, trimming from the right must stop at the start of the array.
  char spaces[] = " \t \n";
  plat::trimRight(spaces);
  EXPECT_STREQ("", spaces);
  char kept[] = "x  ";
  plat::trimLeft(kept);
  EXPECT_STREQ("x  ", kept);
  char both[] = "\t a b \r\n";
  plat::trimLeft(both);
  plat::trimRight(both);
  EXPECT_STREQ("a b", both);
}

// The separator goes between groups and not after the last: "abcdef" with n = 2 gets one after 2
// and 4 characters but none after 6. A group size of 0 leaves the text alone.
TEST(CString, InsertEvery) {
  struct Case {
    const char* in;
    int n;
    const char* out;
  } cases[] = {{"abcdef", 2, "ab:cd:ef"}, {"abcde", 2, "ab:cd:e"},
               {"abc", 0, "abc"},         {"a", 1, "a"},
               {"abc", 1, "a:b:c"},       {"", 3, ""}};
  for (const Case& c : cases) {
    String s(c.in);
    plat::insertEvery(s, ':', c.n);
    EXPECT_STREQ(c.out, s.c_str()) << c.in << " " << c.n;
  }
  String none;
  plat::insertEvery(none, ':', 2);
  EXPECT_STREQ("", none.c_str());
}

// The two bytes of the accented letter stay unchanged in all four functions, so the UTF-8 sequence
// remains whole.
TEST(CString, CaseMapping) {
  String s("aZ\xC3\xA9");
  EXPECT_STREQ("AZ\xC3\xA9", plat::toUpperAscii(s).c_str());
  EXPECT_STREQ("az\xC3\xA9", plat::toLowerAscii(s).c_str());
  EXPECT_STREQ("AZ\xC3\xA9", plat::toUpper(s).c_str());
  EXPECT_STREQ("az\xC3\xA9", plat::toLower(s).c_str());
}

// The second "a" is dropped, as is the second null, but null and "" count as different entries.
// That leaves three, in the order they were added.
TEST(CString, AddUniqueComparesText) {
  std::vector<String> list;
  plat::addUnique(list, "a");
  plat::addUnique(list, "a");
  plat::addUnique(list, nullptr);
  plat::addUnique(list, nullptr);
  plat::addUnique(list, "");
  ASSERT_EQ(3u, list.size());
  EXPECT_TRUE(list[1].isNull());
}

TEST(CString, GetCwd) {
  char buf[4096];
  ASSERT_NE(nullptr, getcwd(buf, sizeof buf));
  EXPECT_STREQ(buf, plat::getCwd().c_str());
}

}  // namespace
