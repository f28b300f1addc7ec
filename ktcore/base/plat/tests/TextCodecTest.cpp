/*
 * Runs the percent codec, the menu-label mnemonic stripper and the wildcard matcher over tables of
 * inputs with their expected results. The three are independent of each other and share no state;
 * encoding and decoding are also chained to show that one undoes the other. Null input has its own
 * checks beside the tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "plat/Exception.h"
#include "plat/mnemonic.h"
#include "plat/percent.h"
#include "plat/wildcard.h"

namespace {

// The flag decides about bytes above 0x7F: 0xC3 passes through without it and becomes %C3 with it.
// Hex digits are written in upper case, and '~' is escaped too.
TEST(Percent, Encode) {
  struct Case {
    const char* in;
    bool nonAscii;
    const char* out;
  } cases[] = {
      {"a b~c", false, "a%20b%7Ec"}, {"A-Z_.*", false, "A-Z_.*"}, {"\xC3", false, "\xC3"},
      {"\xC3", true, "%C3"},         {"%/:", false, "%25%2F%3A"}, {"", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.out, plat::percentEncode(c.in, c.nonAscii).c_str()) << c.in;
  EXPECT_TRUE(plat::percentEncode(nullptr, false).isNull());
}

TEST(Percent, DecodeAndRoundTrip) {
  // A plus sign stands for a space only when the second argument asks for it.
  EXPECT_STREQ("a+b", plat::percentDecode("a+b", false).c_str());
  EXPECT_STREQ("a b", plat::percentDecode("a+b", true).c_str());
  EXPECT_STREQ("AB", plat::percentDecode("%41%42", false).c_str());
  EXPECT_STREQ("\xC3\xA9", plat::percentDecode("%c3%A9", false).c_str());
  EXPECT_TRUE(plat::percentDecode(nullptr, false).isNull());
  const char* text = "user name/\xC3\xA9~%";
  // This works because '%' is itself escaped: the final "%" travels as "%25" and is not taken for
  // the start of an escape.
  EXPECT_STREQ(text, plat::percentDecode(plat::percentEncode(text, true).c_str(), false).c_str());
}

TEST(Percent, BadEscapesThrow) {
  // "%00" would cut the decoded text short at the NUL, losing the rest.
  for (const char* bad : {"%4", "%", "a%zz", "%4g", "a%00b"}) {
    try {
      plat::percentDecode(bad, false);
      // ADD_FAILURE lets the loop go on to the remaining inputs, where FAIL would leave the test.
      ADD_FAILURE() << bad;
    } catch (const plat::Exception& e) {
      EXPECT_STREQ("Bad percent encoding", e.msg);
    }
  }
}

// A doubled '&' yields one literal '&', and the first single one marks the mnemonic. In "&&&z" the
// first two give '&' and the third marks 'z' at index 1. Later markers are removed without effect,
// as in "&a&b". The result is a code point, so the two-byte letter gives 0xE9.
TEST(Mnemonic, Strip) {
  struct Case {
    const char* in;
    const char* out;
    int cp;
    int pos;  // -1: none
  } cases[] = {
      {"&File", "File", 'F', 0},
      {"a&", "a", 0, -1},
      {"x&&y", "x&y", 0, -1},
      {"&&&z", "&z", 'z', 1},
      {"Refresh &Users && Groups", "Refresh Users & Groups", 'U', 8},
      {"&a&b", "ab", 'a', 0},
      {"&\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 0xE9, 0},
      {"", "", 0, -1},
  };
  for (const Case& c : cases) {
    std::string label = c.in;
    std::vector<char> buf(label.begin(), label.end());
    buf.push_back('\0');
    // Starting from a non-null pointer proves that the function itself writes null when there is
    // no mnemonic.
    char* pos = buf.data();
    EXPECT_EQ(c.cp, plat::stripMnemonic(buf.data(), &pos)) << c.in;
    EXPECT_STREQ(c.out, buf.data());
    char* expectedPos = c.pos < 0 ? nullptr : buf.data() + c.pos;
    EXPECT_EQ(expectedPos, pos) << c.in;
  }
  EXPECT_EQ(0, plat::stripMnemonic(nullptr, nullptr));
}

// The pattern must cover the whole text, so "a*c" fails on "abcd". '*' also matches nothing at
// all, while '?' has no special meaning here.
TEST(Wildcard, Match) {
  struct Case {
    const char* pattern;
    const char* text;
    bool caseSensitive;
    bool match;
  } cases[] = {
      {"*", "", true, true},
      {"a*c", "abbbc", true, true},
      {"a*c", "abcd", true, false},
      {"A*", "abc", true, false},
      {"A*", "abc", false, true},
      {"**", "", true, true},
      {"", "", true, true},
      {"", "a", true, false},
      {"abc", "ab", true, false},
      {"*Log*", "ConfigLogSrc", true, true},
      {"a*b*c", "aXbYbZc", true, true},
      {"?", "a", true, false},
      {"a**b", "ab", true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.match, plat::wildcardMatch(c.pattern, c.text, c.caseSensitive))
        << c.pattern << " ~ " << c.text;
  EXPECT_FALSE(plat::wildcardMatch(nullptr, "a", true));
  EXPECT_FALSE(plat::wildcardMatch("*", nullptr, true));
}

}  // namespace
