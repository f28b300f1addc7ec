#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plat/String.h"

namespace {

const int kSize = 256;

struct Buffer {
  explicit Buffer(int used) {
    memset(buf, 0, sizeof buf);
    memset(buf, 'a', size_t(used));
  }
  std::string tail(int from) const { return std::string(buf + from); }
  char buf[kSize];
};

TEST(StrAppend, CutRemovesAnIncompleteCharacter) {
  struct Case {
    int used;
    const char* src;
    int expectedLen;
  } cases[] = {
      {253, "\xF0\x9F\x98\x80", 253},  // 4 bytes, only 2 fit
      {253, "xyz", 255},               // ASCII fills to index 254
      {252, "\xF0\x9F\x98\x80", 252},  // 3 of 4 fit
      {251, "\xF0\x9F\x98\x80", 255},  // fits exactly
      {253, "\xC3\xA9\xC3\xA9", 255},  // the first character fits, the second not
      {254, "\xC3\xA9", 254},
      {250, "ab\xE2\x82\xAC", 255},  // ends exactly with a whole character
      {254, "\xE2\x82\xAC", 254},
  };
  for (const Case& c : cases) {
    Buffer b(c.used);
    plat::strAppend(b.buf, kSize, c.src);
    EXPECT_EQ(size_t(c.expectedLen), strlen(b.buf)) << c.used << " " << c.src;
    EXPECT_EQ('\0', b.buf[kSize - 1]);
  }
}

TEST(StrAppend, CutNeverRemovesTextThatWasAlreadyThere) {
  // The old text ends in a lead byte; only the appended continuation is refused.
  char buf[8] = "abcde\xE2";
  plat::strAppend(buf, sizeof buf, "\x82\xAC");
  EXPECT_STREQ("abcde\xE2\x82", buf);
}

TEST(StrAppend, LengthLimitAndNull) {
  char buf[16] = "x";
  plat::strAppend(buf, sizeof buf, "abcdef", 3);
  EXPECT_STREQ("xabc", buf);
  plat::strAppend(buf, sizeof buf, nullptr);
  EXPECT_STREQ("xabc", buf);
  plat::strAppend(buf, sizeof buf, "ab", 10);
  EXPECT_STREQ("xabcab", buf);
}

TEST(StrVAppendf, FullBufferIsLeftUnchanged) {
  Buffer b(255);
  plat::strAppendf(b.buf, kSize, "%s", "more");
  EXPECT_EQ(std::string(255, 'a'), b.buf);
}

TEST(StrVAppendf, FormattedCutFollowsTheSameRule) {
  Buffer b(253);
  plat::strAppendf(b.buf, kSize, "%s", "\xF0\x9F\x98\x80");
  EXPECT_EQ(253u, strlen(b.buf));
  Buffer c(250);
  plat::strAppendf(c.buf, kSize, "%d", 1234567);
  EXPECT_EQ("12345", c.tail(250));
}

TEST(StrAppendCodePoint, WritesOnlyWholeCopies) {
  struct Case {
    int used, cp, count;
    std::string expectedTail;
  } cases[] = {
      {250, 0x20AC, 2, "\xE2\x82\xAC"},  // 5 bytes of room: one copy
      {250, 'x', 9, "xxxxx"},
      {250, 0x20AC, 0, ""},
      {0, 0xE9, 2, "\xC3\xA9\xC3\xA9"},
      {254, 0x1F600, 1, ""},
      {0, -1, 1, "\xFF"},  // a negative value is written as its low byte
  };
  for (const Case& c : cases) {
    Buffer b(c.used);
    plat::strAppendCodePoint(b.buf, kSize, c.cp, c.count);
    EXPECT_EQ(c.expectedTail, b.tail(c.used)) << c.cp << " x" << c.count;
  }
}

}  // namespace
