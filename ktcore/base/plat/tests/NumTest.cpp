/*
 * Checks number parsing in its three forms. The basic functions return a bool and move the
 * caller's position past what they read, the OrThrow forms raise BadNum instead, and the Range and
 * Whole forms also insist that the entire text is a number.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>

#include "plat/num.h"

namespace {

TEST(ParseInt, PositionAndRange) {
  // Text without digits leaves the position where it was, but a number out of range is still
  // consumed: 2147483648 fails and moves by 10. Base 0 takes the base from the prefix, so "010" is
  // octal 8.
  struct Case {
    const char* text;
    int base;
    bool ok;
    int value;
    int consumed;
  } cases[] = {
      {"12abc", 10, true, 12, 2},
      {"abc", 10, false, 0, 0},
      {"2147483648", 10, false, 0, 10},
      {"-2147483648", 10, true, INT_MIN, 11},
      {" +7", 10, true, 7, 3},
      {"0x1F", 16, true, 31, 4},
      {"010", 0, true, 8, 3},
      {"-", 10, false, 0, 0},
      {"99999999999999999999", 10, false, 0, 20},
  };
  for (const Case& c : cases) {
    const char* pos = c.text;
    // Starts at a value no row expects, which proves that a failed parse stores 0.
    int v = 123;
    EXPECT_EQ(c.ok, plat::parseInt(&v, &pos, c.base)) << c.text;
    EXPECT_EQ(c.value, v) << c.text;
    EXPECT_EQ(c.consumed, int(pos - c.text)) << c.text;
  }
  const char* none = nullptr;
  int v = 5;
  EXPECT_FALSE(plat::parseInt(&v, &none, 10));
}

TEST(ParseUInt, RefusesMinusAndValuesAbove32Bits) {
  // C's strtoul accepts a minus sign and wraps the value, so the sign has to be refused
  // separately, even for "-0". The 64-bit maximum must fail rather than be cut down to 4294967295.
  struct Case {
    const char* text;
    bool ok;
    unsigned value;
  } cases[] = {
      {"4294967295", true, 4294967295u},
      {"4294967296", false, 0},
      {"-1", false, 0},
      {" -5", false, 0},
      {"-0", false, 0},
      {"18446744073709551615", false, 0},
      {"42", true, 42},
  };
  for (const Case& c : cases) {
    const char* pos = c.text;
    unsigned v = 0;
    EXPECT_EQ(c.ok, plat::parseUInt(&v, &pos, 10)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.value, v);
    }
  }
}

TEST(Parse64, LimitsAndSigns) {
  struct Case {
    // 2^63 - 1 is the last value both types hold. 2^63 fits only the unsigned one, and 2^64 fits
    // neither.
    const char* text;
    bool okS, okU;
  } cases[] = {
      {"9223372036854775807", true, true},
      {"9223372036854775808", false, true},
      {"-9223372036854775808", true, false},
      {"18446744073709551615", false, true},
      {"18446744073709551616", false, false},
      {"-0", true, false},
      {"x", false, false},
  };
  for (const Case& c : cases) {
    const char* p = c.text;
    long long s = 0;
    EXPECT_EQ(c.okS, plat::parseS64(&s, &p, 10)) << c.text;
    // The signed parse may have moved the position, so the unsigned one starts over from the
    // beginning.
    p = c.text;
    unsigned long long u = 0;
    EXPECT_EQ(c.okU, plat::parseU64(&u, &p, 10)) << c.text;
  }
}

TEST(ParseNumbers, LeaveErrnoAlone) {
  // The C conversion functions set errno to ERANGE on overflow. Both inputs overflow, so the
  // earlier EINTR survives only if the parser puts it back.
  errno = EINTR;
  const char* p = "99999999999999999999";
  int v;
  plat::parseInt(&v, &p, 10);
  p = "99999999999999999999999";
  long long s;
  plat::parseS64(&s, &p, 10);
  EXPECT_EQ(EINTR, errno);
}

template <class F>
std::string thrownText(F f) {
  try {
    f();
  } catch (const plat::BadNum& e) {
    EXPECT_STREQ("", e.type);
    return e.msg;
  }
  return "<none>";
}

TEST(ParseNumbers, ThrowingAndWholeForms) {
  EXPECT_EQ(3, plat::parseIntRange("3", 10, "bad", 1, 4));
  EXPECT_EQ("bad", thrownText([] { plat::parseIntRange("5", 10, "bad", 1, 4); }));
  EXPECT_EQ("bad", thrownText([] { plat::parseIntRange("3x", 10, "bad", 1, 4); }));
  // A null message selects the default text, and empty input counts as a failed parse, not as 0.
  EXPECT_EQ("Failed to parse integer",
            thrownText([] { plat::parseIntRange("", 10, nullptr, 1, 4); }));
  EXPECT_EQ(7u, plat::parseUIntRange("7", 10, nullptr, 0, 10));
  EXPECT_EQ("Failed to parse integer",
            thrownText([] { plat::parseUIntRange("-7", 10, nullptr, 0, 10); }));
  const char* p = "x";
  EXPECT_EQ("Failed to parse integer", thrownText([&] { plat::parseIntOrThrow(&p, 10); }));
  EXPECT_EQ("Failed to parse integer", thrownText([&] { plat::parseUIntOrThrow(&p, 10); }));
  EXPECT_EQ("Failed to parse S64 integer", thrownText([&] { plat::parseS64OrThrow(&p, 10); }));
  EXPECT_EQ("Failed to parse U64 integer", thrownText([&] { plat::parseU64OrThrow(&p, 10); }));
  EXPECT_EQ(-5, plat::parseS64Whole("-5", 10));
  // The number itself is fine, but the blank after it is left over, which a Whole form refuses.
  EXPECT_EQ("Failed to parse S64 integer", thrownText([] { plat::parseS64Whole("5 ", 10); }));
  EXPECT_EQ(255u, plat::parseU64Whole("ff", 16));
  EXPECT_EQ("Failed to parse U64 integer", thrownText([] { plat::parseU64Whole("-1", 10); }));
}

}  // namespace
