/*
 * Checks that a Uuid converts between its bytes and hex text, and that sets of them sort and
 * convert to comma-separated lists and back. sequence() and kDashed are the same value as bytes
 * and as text, and most tests compare one with the other.
 */
#include <gtest/gtest.h>

#include "plat/Exception.h"
#include "plat/Uuid.h"

namespace {

using plat::Uuid;

const char kDashed[] = "00010203-0405-0607-0809-0a0b0c0d0e0f";

// Byte i holds i, so a swapped or skipped byte changes the text.
Uuid sequence() {
  Uuid u;
  for (int i = 0; i < Uuid::kBytes; ++i) u.bytes[i] = (unsigned char)i;
  return u;
}

// Dashes are optional and one may even lead. A doubled dash, a trailing one or one that splits the
// two digits of a byte is refused, as is any digit count other than 32.
TEST(Uuid, ParseForms) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {kDashed, true},
      {"000102030405060708090A0B0C0D0E0F", true},
      {"-00010203-0405-0607-0809-0a0b0c0d0e0f", true},
      {"00010203-0405-0607-0809-0a0b0c0d0e0f-", false},
      {"00010203--0405-0607-0809-0a0b0c0d0e0f", false},
      {"0-0010203-0405-0607-0809-0a0b0c0d0e0f", false},
      {"00010203-0405-0607-0809-0a0b0c0d0e", false},
      {"00010203-0405-0607-0809-0a0b0c0d0e0f00", false},
      {"g0010203-0405-0607-0809-0a0b0c0d0e0f", false},
  };
  for (const Case& c : cases) {
    Uuid u;
    EXPECT_EQ(c.ok, u.tryParse(c.text)) << c.text;
    if (c.ok) {
      EXPECT_TRUE(u == sequence()) << c.text;
    }
  }
  Uuid zero;
  // Set beforehand to show that parsing empty text clears the old bytes and does not just succeed.
  zero.bytes[0] = 1;
  EXPECT_TRUE(zero.tryParse(""));
  EXPECT_TRUE(zero.isNull());
  EXPECT_TRUE(zero.tryParse(nullptr));
}

TEST(Uuid, ParseThrowsWithTheText) {
  Uuid u;
  try {
    u.parse("nope");
    FAIL();
  } catch (const plat::Exception& e) {
    EXPECT_STREQ("Invalid Uuid 'nope'", e.msg);
  }
}

TEST(Uuid, ToString) {
  EXPECT_STREQ(kDashed, sequence().toString(true).c_str());
  EXPECT_STREQ("000102030405060708090a0b0c0d0e0f", sequence().toString(false).c_str());
}

TEST(Uuid, SetsOrderByBytesAndRoundTrip) {
  Uuid high;
  // As a signed char 0xFF would be -1 and sort first; compared unsigned it comes after sequence().
  high.bytes[0] = 0xFF;
  std::set<Uuid> set{high, sequence()};
  EXPECT_TRUE(*set.begin() == sequence());  // unsigned order
  plat::String text = plat::uuidSetToString(set);
  EXPECT_EQ(std::string(kDashed) + ",ff000000-0000-0000-0000-000000000000", text.c_str());
  EXPECT_EQ(set, plat::parseUuidList(text.c_str()));
  // Empty items in a list are skipped, but the space after the comma below is not trimmed and
  // makes the parse throw.
  EXPECT_EQ(set, plat::parseUuidList((std::string(",,") + text.c_str() + ",").c_str()));
  EXPECT_STREQ("", plat::uuidSetToString({}).c_str());
  EXPECT_THROW(plat::parseUuidList((std::string(kDashed) + ", " + kDashed).c_str()),
               plat::Exception);
  // Here an empty string is not skipped: it becomes the null Uuid, which sorts first because its
  // bytes are all zero.
  std::set<Uuid> fromStrings = plat::parseUuidSet({plat::String(""), plat::String(kDashed)});
  ASSERT_EQ(2u, fromStrings.size());
  EXPECT_TRUE(fromStrings.begin()->isNull());
}

}  // namespace
