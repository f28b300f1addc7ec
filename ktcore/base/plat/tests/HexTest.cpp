/*
 * Checks the conversions between bytes and hex text, and the layout of the hex dump. The
 * converters differ in how they report bad input: a false result, an exception or a failed
 * assertion. They also differ in what they leave in the output, which callers may depend on. The
 * dump goes to standard error, so its test captures that stream and compares whole lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "plat/Exception.h"
#include "plat/hex.h"

namespace {

// The range check throws an AssertionFail that can be caught, and expr carries the text of the
// failed condition.
TEST(Hex, DigitRefusesOutOfRangeWithRecoverableCheck) {
  EXPECT_EQ('0', plat::hexDigit(0));
  EXPECT_EQ('f', plat::hexDigit(15));
  for (int bad : {-1, 16}) {
    try {
      plat::hexDigit(bad);
      ADD_FAILURE() << bad;
    } catch (const plat::AssertionFail& e) {
      EXPECT_STREQ("i >= 0 && i <= 15", e.expr);
    }
  }
}

TEST(Hex, BinToHex) {
  const unsigned char data[] = {0x00, 0x9F, 0xA5};
  EXPECT_STREQ("009fa5", plat::binToHex(3, data).c_str());
  EXPECT_STREQ("", plat::binToHex(0, data).c_str());
  // A negative length is treated as empty, so data is not read.
  EXPECT_STREQ("", plat::binToHex(-1, data).c_str());
}

TEST(Hex, Accumulate) {
  unsigned v = 1;
  // Each digit shifts the value by four bits and adds itself: 1 * 16 + 15 = 31. A character that
  // is no hex digit leaves the value alone.
  EXPECT_TRUE(plat::hexAccumulate('F', &v));
  EXPECT_EQ(31u, v);
  EXPECT_FALSE(plat::hexAccumulate('g', &v));
  EXPECT_EQ(31u, v);
}

TEST(Hex, ToBytes) {
  plat::MBuf<unsigned char> out;
  ASSERT_TRUE(plat::hexToBytes("0aFf", out));
  ASSERT_EQ(2, out.size);
  EXPECT_EQ(0x0A, out.data[0]);
  EXPECT_EQ(0xFF, out.data[1]);
  // An odd length or a bad digit must leave the buffer as it was, with the same pointer and size.
  unsigned char* before = out.data;
  EXPECT_FALSE(plat::hexToBytes("abc", out));
  EXPECT_FALSE(plat::hexToBytes("zz", out));
  EXPECT_EQ(before, out.data);
  EXPECT_EQ(2, out.size);
  EXPECT_TRUE(plat::hexToBytes("", out));
  EXPECT_EQ(0, out.size);
  EXPECT_TRUE(plat::hexToBytes(nullptr, out));
  // Filling the buffer must not lose its secure flag.
  plat::MBuf<unsigned char> secret(true);
  ASSERT_TRUE(plat::hexToBytes("01", secret));
  EXPECT_TRUE(secret.secure);
}

TEST(Hex, ToBytesN) {
  unsigned char out[3] = {};
  // Three bytes take six digits, so the trailing "xx" does not matter.
  EXPECT_TRUE(plat::hexToBytesN("0102ffxx", 3, out));
  EXPECT_EQ(0xFF, out[2]);
  unsigned char part[2] = {};
  // Unlike hexToBytes, a failure here can leave partial output: "01" is stored before "zz" is
  // refused.
  EXPECT_FALSE(plat::hexToBytesN("01zz", 2, part));
  EXPECT_EQ(1, part[0]);
  EXPECT_TRUE(plat::hexToBytesN("", 0, part));
}

TEST(Hex, ToBytesOrThrow) {
  EXPECT_EQ(1, plat::hexToBytesOrThrow("ab").size);
  try {
    plat::hexToBytesOrThrow("a");
    FAIL();
  } catch (const plat::Exception& e) {
    EXPECT_STREQ("Bad hex string", e.msg);
  }
}

TEST(Hex, DumpLayout) {
  unsigned char data[20];
  for (int i = 0; i < 20; ++i) data[i] = (unsigned char)(i < 16 ? 'A' + i : i);
  testing::internal::CaptureStderr();
  plat::hexDump(plat::Buf(data, 20), nullptr, nullptr);
  std::string out = testing::internal::GetCapturedStderr();
  std::string first = "0000 41 42 43 44  45 46 47 48  49 4a 4b 4c  4d 4e 4f 50  ABCDEFGHIJKLMNOP\n";
  // Twelve missing bytes take 3 columns each and the three missing groups one more space each, 39
  // in all, which keeps the text column aligned.
  std::string second = "0010 10 11 12 13  " + std::string(3 * 12 + 3, ' ') + "....\n";
  EXPECT_EQ(first + second, out);
  testing::internal::CaptureStderr();
  plat::hexDump(plat::Buf(data, 2), " --> ", "     ");
  // A given prefix replaces the offset. The padding is 14 missing bytes at 3 columns plus 4 group
  // spaces.
  EXPECT_EQ(" --> 41 42 " + std::string(3 * 14 + 4, ' ') + "AB\n",
            testing::internal::GetCapturedStderr());
  testing::internal::CaptureStderr();
  plat::hexDump(plat::Buf(data, 0), nullptr, nullptr);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

}  // namespace
