/*
 * Checks UTF-8 decoding, encoding, repair, column counting, range adjustment, Latin-1 conversion
 * and log escaping against tables of byte strings. utf8Decode gets the closest look, because its
 * count of consumed bytes shows again in the repair and escaping results. Many functions take an
 * end pointer or a length, where null or -1 means that the text runs to its NUL. The width test
 * runs under the Utf8Locale fixture, since column widths depend on the locale.
 */
#include <gtest/gtest.h>

#include "Utf8Locale.h"

#include <clocale>
#include <cstring>
#include <string>

#include "plat/Exception.h"
#include "plat/utf8.h"

namespace {

// Passes the real end, so a text may hold a NUL or stop in the middle of a sequence.
bool valid(const std::string& s) { return plat::isValidUtf8(s.data(), s.data() + s.size()); }

// Besides malformed sequences, non-characters such as U+FFFE and U+FDD0 are refused. That block
// ends at U+FDEF, so U+FDF0 is accepted.
TEST(Utf8, DecoderDecidesValidity) {
  struct Case {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"\xC0\x80", false},              // overlong NUL
      {"\xE0\x80\x80", false},          // overlong
      {"\xED\xA0\x80", false},          // surrogate
      {"\xEF\xBF\xBE", false},          // U+FFFE
      {"\xEF\xB7\x90", false},          // U+FDD0
      {"\xF0\x9F\xBF\xBF", false},      // U+1FFFF
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // five-byte lead
      {"\x80", false},
      {"\xC3", false},
      {"\xEF\xB7\xB0", true},      // U+FDF0
      {"\xF0\x9F\x98\x80", true},  // U+1F600
      {"\xC2\x80", true},
      {"abc\xE2\x82\xAC", true},
      {"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, plat::isValidUtf8(c.bytes, nullptr)) << c.bytes;
}

// The lead byte is passed by value and pos starts just after it. avail counts the lead as well: a
// three-byte sequence with avail 2 fails although both continuation bytes are in the buffer.
TEST(Utf8, DecodeConsumesAsSpecified) {
  struct Case {
    const char* bytes;
    int avail;
    int cp;
    int consumed;  // bytes after the lead
  } cases[] = {
      {"\xE2\x82\xAC", 4, 0x20AC, 2},
      {"\xE2\x82\x41", 4, -1, 1},  // stops before the bad continuation
      {"\xE2\x82\xAC", 2, -1, 0},  // longer than available: only the lead
      {"\xED\xA0\x80", 4, -1, 2},  // a value error consumes the whole sequence
      {"\xFF", 4, -1, 0},
      {"\xE2", 4, -1, 0},  // the NUL is never a continuation byte
  };
  for (const Case& c : cases) {
    const char* pos = c.bytes + 1;
    EXPECT_EQ(c.cp, plat::utf8Decode((unsigned char)c.bytes[0], &pos, c.avail)) << c.bytes;
    EXPECT_EQ(c.consumed, int(pos - c.bytes - 1)) << c.bytes;
  }
}

TEST(Utf8, EncodeRoundTripsAndRefusesOutOfRange) {
  // Both ends of each encoded length: 0x80 and 0x7FF take two bytes, 0x800 and 0xFFFD three,
  // 0x10000 and 0x10FFFF four.
  for (int cp : {0x80, 0x7FF, 0x800, 0xFFFD, 0x10000, 0x10FFFF}) {
    char buf[5] = {};
    char* p = buf;
    plat::utf8Encode(cp, &p);
    EXPECT_EQ(plat::utf8Length(cp), int(p - buf));
    const char* q = buf + 1;
    int back = plat::utf8Decode((unsigned char)buf[0], &q, 4);
    if (cp != 0x10FFFF) {  // U+10FFFF is a non-character
      EXPECT_EQ(cp, back);
    }
  }
  char buf[5] = {};
  char* p = buf;
  try {
    plat::utf8Encode(0x110000, &p);
    FAIL();
  } catch (const plat::Exception& e) {
    EXPECT_STREQ("Unicode out of range", e.msg);
  }
  // An unmoved pointer shows that the range is checked before any output.
  EXPECT_EQ(buf, p);
}

TEST(Utf8, IsValidStopsAtEndAndCutSequence) {
  std::string cut = "\xE2\x82";
  EXPECT_FALSE(valid(cut));
  // The explicit length keeps the NUL and the bad byte after it in the string.
  std::string withNul("a\0\xFF", 3);
  EXPECT_TRUE(valid(withNul));  // the NUL ends the text
  EXPECT_TRUE(plat::isValidUtf8("", nullptr));
}

// One U+FFFD stands for each failed decode, not for each bad byte. With a known end, "\xE2\x82" is
// longer than what is available, so only the lead is consumed and the second byte fails on its
// own, giving two. Up to a NUL both bytes are consumed at once, giving one.
TEST(Utf8, MakeValid) {
  struct Case {
    std::string in;
    bool knownEnd;
    int maxBytes;
    std::string expected;
  } cases[] = {
      {"\x61\xE2\x82\x41", true, -1, "\x61\xEF\xBF\xBD\x41"},
      {"\x80", false, -1, "\xEF\xBF\xBD"},
      {"a\xC3\xA9\xE2\x82\xAC", false, 4, "a\xC3\xA9"},
      {"abc", false, 0, ""},
      {"a\xFF", false, 3, "a"},                            // U+FFFD would not fit
      {"\xE2\x82", true, -1, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut by the end
      {"\xE2\x82", false, -1, "\xEF\xBF\xBD"},             // cut by the NUL
      {"ok \xF0\x9F\x98\x80", false, -1, "ok \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    const char* end = c.knownEnd ? c.in.data() + c.in.size() : nullptr;
    plat::String out = plat::makeValidUtf8(c.in.c_str(), end, c.maxBytes);
    EXPECT_EQ(c.expected, out.c_str()) << c.in;
    EXPECT_TRUE(plat::isValidUtf8(out.c_str(), nullptr));
  }
}

using Utf8Width = Utf8Locale;

TEST_F(Utf8Width, CountsColumns) {
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"a\xE4\xB8\xAD"
       "b",
       4},          // the ideograph takes two columns
      {"a\tb", 3},  // non-printable counts 1
      {"ab\xFF"
       "cd",
       2},  // stops before an invalid sequence
      {"", 0},
      {"\xC3\xA9", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.width, plat::utf8Width(c.text, nullptr)) << c.text;
  const char* t = "abcdef";
  EXPECT_EQ(0, plat::utf8Width(t, t));
  EXPECT_EQ(3, plat::utf8Width(t, t + 3));
}

// The bytes are a at 0, a two-byte character at 1 and 2, and b at 3. A start or end inside a
// character moves forward to the next one: start 0 with length 2 ends at 2, which becomes 3. The
// end is counted from the start before that move, so 2 with length 1 gives 3 and 0. A negative
// length means up to the end, and positions outside the text are clamped.
TEST(Utf8, AdjustRange) {
  const char* s = "\x61\xC3\xA9\x62";
  struct Case {
    int start, len;
    bool hasLen;
    int expStart, expLen;
  } cases[] = {
      {2, 1, true, 3, 0}, {0, 2, true, 0, 3},  {-5, 1, true, 0, 1}, {9, 1, true, 4, 0},
      {1, 1, true, 1, 2}, {2, 0, false, 3, 0}, {0, -1, true, 0, 4}, {1, 9, true, 1, 3},
  };
  for (const Case& c : cases) {
    int start = c.start, len = c.len;
    plat::utf8AdjustRange(s, &start, c.hasLen ? &len : nullptr);
    EXPECT_EQ(c.expStart, start) << c.start << "," << c.len;
    if (c.hasLen) {
      EXPECT_EQ(c.expLen, len) << c.start << "," << c.len;
    }
  }
}

TEST(Utf8, Back) {
  const char* s =
      "a\xE2\x82\xAC"
      "b";
  // Offset 4 is the b, so the first step back crosses all three bytes of the character before it.
  const char* pos = s + 4;
  EXPECT_EQ(s + 1, plat::utf8Back(&pos, s));
  EXPECT_EQ(s, plat::utf8Back(&pos, s));
  EXPECT_EQ(s, plat::utf8Back(&pos, s));  // never before the start
}

// Byte 0x80 stands for the euro sign here. A character without a single-byte form and an invalid
// byte both become "?".
TEST(Utf8, Latin1Conversions) {
  int n = -1;
  EXPECT_STREQ("\x80", plat::utf8ToLatin1("\xE2\x82\xAC", -1, &n).c_str());
  EXPECT_EQ(1, n);
  EXPECT_STREQ("?", plat::utf8ToLatin1("\xC4\x80", -1, nullptr).c_str());
  EXPECT_STREQ("a\xE9?", plat::utf8ToLatin1("a\xC3\xA9\xFF", -1, nullptr).c_str());
  EXPECT_STREQ("a", plat::utf8ToLatin1("a\xC3\xA9", 1, nullptr).c_str());
  const unsigned char euro[] = {0x80, 0xE9, 'z', 0};
  EXPECT_STREQ("\xE2\x82\xAC\xC3\xA9z", plat::latin1ToUtf8(euro, -1, &n).c_str());
  // Three bytes for the euro sign, two for the accented letter and one for z.
  EXPECT_EQ(6, n);
  // The MBuf overloads take the length first, and size leaves out a terminator: 3 + 2 = 5.
  plat::MBuf<unsigned char> m = plat::latin1ToUtf8(2, euro);
  ASSERT_EQ(5, m.size);
  EXPECT_EQ(0xE2, m.data[0]);
  plat::MBuf<unsigned char> l = plat::utf8ToLatin1(-1, "\xC3\xA9x");
  ASSERT_EQ(2, l.size);
  EXPECT_EQ(0xE9, l.data[0]);
}

// The escape character is doubled, and a control byte is shown as ^ and the byte with bit 0x40
// flipped, so newline 0x0A becomes ^J. Bytes of an invalid sequence get M and then the byte less
// 0x80: 0xC3 gives M-C and 0x82 gives M^B. Valid multi-byte characters pass unchanged.
TEST(Utf8, EscapeForLog) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a~b", "a~~b"},
      {"line\nnext", "line~^Jnext"},
      {"\t\x1B\x7F", "~^I~^[~^?"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xC3", "~M-C"},
      {"\xFF", "~M^?"},
      {"\x80", "~M^@"},
      {"\xA0", "~M^`"},
      {"\xE2\x82\x41", "~M-b~M^BA"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.out, plat::escapeForLog(c.in, '~').c_str()) << c.in;
  EXPECT_TRUE(plat::escapeForLog(nullptr, '~').isNull());
}

}  // namespace
