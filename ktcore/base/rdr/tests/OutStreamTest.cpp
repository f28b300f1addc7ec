/*
 * Checks the encoding that the base output stream gives to integers, strings, raw bytes and
 * padding. A memory stream exposes the result as one run of bytes, while SmallWindowStream has a
 * window of a few bytes, which forces overruns in the middle of a sequence. Its all() flushes the
 * rest before the comparison, and that flush does not count as an overrun.
 */
#include <gtest/gtest.h>

#include <string>

#include "SmallWindowStream.h"
#include "rdr/MemOutStream.h"

namespace {

std::string bytesOf(rdr::MemOutStream& out) {
  return std::string(reinterpret_cast<const char*>(out.data()), size_t(out.length()));
}

TEST(OutStream, IntegersAreBigEndian) {
  rdr::MemOutStream out(0);
  out.writeU8(0x01);
  out.writeU16(0x0203);
  out.writeU32(0x04050607);
  EXPECT_EQ(std::string("\x01\x02\x03\x04\x05\x06\x07", 7), bytesOf(out));
}

TEST(OutStream, IntegersAcrossSmallWindows) {
  SmallWindowStream s(5);
  s.writeU8(0xAA);
  s.writeU8(0xBB);
  // Two of the five window bytes are used, so the 4-byte item overruns and starts a fresh window;
  // that leaves one byte, and writeU16 causes the second overrun.
  s.writeU32(0x01020304);  // does not fit behind the first two bytes
  s.writeU16(0x0506);
  EXPECT_EQ(std::string("\xAA\xBB\x01\x02\x03\x04\x05\x06", 8), s.all());
  EXPECT_EQ(2, s.overruns);
}

TEST(OutStream, WriteString) {
  std::string text(2000, 'q');
  struct Case {
    int maxLen;
    int expected;
  } cases[] = {{1024, 1024}, {-1, 2000}, {0, 0}};
  // A maxLen of -1 means no cut; 1024 and 0 cap the text, and the 4-byte length in front gives the
  // number after the cut.
  for (const Case& c : cases) {
    rdr::MemOutStream out;
    out.writeString(text.c_str(), c.maxLen);
    ASSERT_EQ(4 + c.expected, out.length());
    const unsigned char* d = out.data();
    EXPECT_EQ(c.expected, (d[0] << 24) | (d[1] << 16) | (d[2] << 8) | d[3]);
  }
  rdr::MemOutStream none;
  none.writeString(nullptr);
  EXPECT_EQ(std::string(4, '\0'), bytesOf(none));
}

TEST(OutStream, WriteString8CutsAt255) {
  std::string text(300, 'z');
  rdr::MemOutStream out;
  out.writeString8(text.c_str());
  // One length byte can count no further than 255, so 300 characters become 1 + 255 bytes.
  ASSERT_EQ(256, out.length());
  EXPECT_EQ(255, out.data()[0]);
  for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
    rdr::MemOutStream e;
    e.writeString8(empty);
    EXPECT_EQ(std::string(1, '\0'), bytesOf(e));
  }
}

TEST(OutStream, DefaultWriteBytesFillsWindowByWindow) {
  SmallWindowStream s(4);
  s.writeBytes("abcdefghij", 10);
  EXPECT_EQ(10, s.length());
  EXPECT_EQ("abcdefghij", s.all());
}

TEST(OutStream, PadSkipsBytesWindowByWindow) {
  SmallWindowStream s(4);
  s.writeU8('a');
  s.pad(6);
  s.writeU8('b');
  EXPECT_EQ(8, s.length());
  s.pad(0);
  s.pad(-3);
  EXPECT_EQ(8, s.length());
}

TEST(OutStream, Defaults) {
  rdr::MemOutStream out;
  EXPECT_EQ(&out, out.bottomStream());
  EXPECT_EQ(0, out.pendingBytes());
  EXPECT_EQ(0, out.status());
  out.setFlag(true);
  out.flush();
  EXPECT_EQ(0, out.length());
}

TEST(OutStream, SetptrWithinTheWindow) {
  rdr::MemOutStream out(8);
  out.setptr(out.getPtr() + 8);
  EXPECT_EQ(8, out.length());
}

TEST(OutStreamDeathTest, SetptrOutsideTheWindowIsFatal) {
  rdr::MemOutStream out(8);
  EXPECT_DEATH(out.setptr(out.getPtr() + 9),
               "Assertion 'p >= ptr && p <= end' failed at ktcore/base/rdr/OutStream:");
}

}  // namespace
