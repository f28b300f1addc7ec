/*
 * Checks the reading functions of the input stream on data held in memory, where the bytes, the
 * position and the end are all known in advance. Mem keeps the bytes alive beside the stream that
 * reads them, and u32 builds length prefixes and integers. Positions are checked after failures
 * too, because callers depend on how much a refused read has consumed. The last test covers misuse
 * that ends the process instead of throwing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "plat/Exception.h"
#include "plat/String.h"
#include "rdr/BlockException.h"
#include "rdr/EndOfStream.h"
#include "rdr/MemInStream.h"
#include "rdr/StringTooLongException.h"

namespace rdr {
namespace {

// A memory stream over its own copy of the bytes.
struct Mem {
  explicit Mem(const std::string& bytes) : data(bytes), in(data.data(), int(data.size())) {}
  InStream* operator->() { return &in; }
  // Must stay declared before in, which is built from its address. The stream points into this
  // copy, so a copied Mem would read the bytes of the first one.
  std::string data;
  MemInStream in;
};

// High byte first, the order readU32 expects.
std::string u32(uint32_t v) {
  std::string s(4, '\0');
  s[0] = char(v >> 24);
  s[1] = char(v >> 16);
  s[2] = char(v >> 8);
  s[3] = char(v);
  return s;
}

TEST(InStream, IntegersAreBigEndian) {
  // The string is built up to the first NUL, so the test bytes must not contain one.
  Mem in("\x01\x02\x03\x04\xfe\xff\x80");
  EXPECT_EQ(16909060u, in->readU32());
  EXPECT_EQ(0xfeffu, in->readU16());
  EXPECT_EQ(0x80u, in->readU8());
  EXPECT_TRUE(in->atEnd());
  EXPECT_EQ(7, in->pos());
}

TEST(InStream, MemoryStreamEndsWithEndOfStream) {
  Mem in("abcd");
  for (int i = 0; i < 4; i++) {
    EXPECT_FALSE(in->atEnd());
    in->readU8();
  }
  EXPECT_TRUE(in->atEnd());
  try {
    in->readU8();
    ADD_FAILURE() << "no exception";
  } catch (EndOfStream& e) {
    EXPECT_STREQ("End of in-memory input stream", e.str());
    EXPECT_STREQ("EndOfStream", e.type);
  }
  // Goes to position 0 here. Once the checkpoint is set at 2, the same call returns there, so 'c'
  // is read although it was skipped.
  in->rewind();
  EXPECT_EQ(0, in->pos()) << "without a checkpoint the start";
  in->skip(2);
  in->setCheckpoint();
  in->skip(1);
  in->rewind();
  EXPECT_EQ('c', in->readU8());
  in->reposition(3);
  EXPECT_EQ('d', in->readU8());
  try {
    // Position 1 lies before the checkpoint at 2, and bytes before it need not be kept.
    in->reposition(1);
    ADD_FAILURE() << "no exception";
  } catch (plat::Exception& e) {
    EXPECT_STREQ("Can't reposition before checkpoint", e.str());
  }
}

TEST(InStream, ReadLine) {
  // A carriage return is dropped wherever it stands, and a last line without a newline still
  // counts. A lone "\r" leaves nothing before the end, so it yields no line. A maxLen of 0 selects
  // the default limit, and 3 admits exactly "abc", as the newline is not counted.
  struct Case {
    std::string data;
    int maxLen;
    std::vector<std::string> lines;  // then EndOfStream
  } cases[] = {
      {"a\rb\n", 0, {"ab"}}, {"\r\n", 0, {""}}, {"abc", 0, {"abc"}},
      {"\r", 0, {}},         {"", 0, {}},       {"x\n\ny\r\n", 0, {"x", "", "y"}},
      {"abc\n", 3, {"abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    Mem in(c.data);
    plat::DString line;
    for (const std::string& expected : c.lines) {
      EXPECT_TRUE(in->readLine(line, c.maxLen, nullptr, false));
      EXPECT_EQ(expected, line.c_str());
    }
    EXPECT_THROW(in->readLine(line, c.maxLen, nullptr, false), EndOfStream);
  }
}

TEST(InStream, ReadLineLimits) {
  Mem in("abcde\nf\n");
  plat::DString line;
  line.append("previous");
  try {
    // The limit is noticed at 'd', which is already consumed, so the position is 4. The line is
    // emptied, and neither the earlier text nor "abc" remains.
    in->readLine(line, 3, nullptr, false);
    ADD_FAILURE() << "no exception";
  } catch (StringTooLongException& e) {
    EXPECT_STREQ("String exceeds maximum length", e.str());
    EXPECT_STREQ("StringTooLongException", e.type);
  }
  EXPECT_STREQ("", line.c_str());
  EXPECT_EQ(4, in->pos()) << "four bytes consumed";
  EXPECT_THROW(in->readLine(line, -1, nullptr, false), StringTooLongException);
  EXPECT_EQ(4, in->pos()) << "a negative maximum reads nothing";

  // The default limit itself is allowed, and one character more is not.
  std::string big(InStream::kDefaultMaxLine, 'x');
  Mem fits(big + "\n");
  EXPECT_TRUE(fits->readLine(line, 0, nullptr, false));
  EXPECT_EQ(InStream::kDefaultMaxLine, line.length());
  Mem tooBig(big + "x\n");
  EXPECT_THROW(tooBig->readLine(line, 0, nullptr, false), StringTooLongException);
}

TEST(InStream, ReadLineNulAndUtf8) {
  // The literal is split because a 'c' right after \xff would be read as another hex digit. The
  // length is given because the data contains a NUL.
  Mem in(
      std::string("a\0b\n\xff"
                  "c\n",
                  7));
  plat::DString line;
  bool sawNul = false;
  EXPECT_TRUE(in->readLine(line, 0, &sawNul, true));
  EXPECT_TRUE(sawNul);
  // c_str would appear to stop at the NUL, so the byte behind it is checked directly.
  EXPECT_EQ('b', line.buf[2]);
  // The byte 0xff is invalid in UTF-8 and is replaced by the three bytes of U+FFFD. The result
  // false reports the repair, and sawNul is set anew for each line.
  EXPECT_FALSE(in->readLine(line, 0, &sawNul, true)) << "a repaired line";
  EXPECT_FALSE(sawNul);
  EXPECT_STREQ(
      "\xef\xbf\xbd"
      "c",
      line.c_str());
}

TEST(InStream, Strings) {
  // Two strings with four-byte lengths, then two for readString8, whose length is a single byte:
  // an empty one and "hi".
  Mem in(u32(10) + "0123456789" + u32(3) + "ab\xff" + std::string(1, '\0') + "\x02hi");
  try {
    in->readString(9, false);
    ADD_FAILURE() << "no exception";
  } catch (StringTooLongException& e) {
    EXPECT_STREQ("String exceeds maximum length", e.str());
  }
  EXPECT_EQ(4, in->pos()) << "only the length is consumed";
  in->rewind();
  EXPECT_STREQ("0123456789", in->readString(10, false).c_str());
  // The limit of 3 applies to the length in the stream. The repair then makes the result five
  // bytes long.
  EXPECT_STREQ("ab\xef\xbf\xbd", in->readString(3, true).c_str());
  plat::String empty = in->readString8(false);
  ASSERT_FALSE(empty.isNull());
  EXPECT_STREQ("", empty.c_str());
  std::string hi;
  in->readString8(hi, false);
  EXPECT_EQ("hi", hi);

  Mem withNul(u32(3) + std::string("a\0b", 3));
  std::string kept;
  // The std::string form keeps the NUL and what follows, which a comparison of C strings would
  // miss.
  withNul->readString(kept, 10, false);
  EXPECT_EQ(std::string("a\0b", 3), kept);

  Mem secret("\x03pwd");
  plat::SecureString pw;
  secret->readString8(pw, false);
  EXPECT_STREQ("pwd", pw.c_str());
}

// The allocation for a length near 2^32 must not wrap to a tiny buffer that
// the body then overruns.
TEST(InStream, HugeStringLengthDoesNotWrap) {
  Mem in(u32(0xffffffffu) + "abc");
  // UINT_MAX as the limit lets the length through, so the failure comes from the body, of which
  // only three bytes exist.
  EXPECT_THROW(in->readString(UINT_MAX, false), EndOfStream);
}

TEST(InStream, BytesArraysAndText) {
  Mem in("abcdefghij");
  unsigned char scratch[8];
  const unsigned char* p = in->readBytes(scratch, 3);
  EXPECT_EQ(0, memcmp(p, "abc", 3));
  EXPECT_NE(scratch, p) << "contiguous bytes are not copied";
  // Room for four items of two bytes, but only the seven bytes "defghij" are left. That makes
  // three items and leaves 'j' unread.
  int n = 4;
  p = in->readArray(scratch, 2, &n);
  EXPECT_EQ(3, n) << "whole items only";
  EXPECT_EQ(0, memcmp(p, "defghi", 6));
  n = 5;
  // One byte is less than an item. The stream has ended, so this throws instead of returning as it
  // would for data that may still come.
  EXPECT_THROW(in->tryReadArray(2, &n, false), EndOfStream) << "the end is not blocking";
  EXPECT_EQ(-1, in->readBytesFindNul(scratch, 1)) << "no NUL";
  EXPECT_TRUE(in->atEnd());

  std::string withNul("xy\0z", 4);
  MemInStream nul(withNul.data(), 4);
  // The result is the index of the first NUL, although all four bytes are read.
  EXPECT_EQ(2, nul.readBytesFindNul(scratch, 4));
  Mem text("hello\xc0!");
  plat::DString t;
  text->readText(5, t, false);
  EXPECT_STREQ("hello", t.c_str());
  // Replaces the earlier "hello" instead of adding to it. 0xc0 is never valid in UTF-8 and is
  // repaired.
  text->readText(2, t, true);
  EXPECT_STREQ("\xef\xbf\xbd!", t.c_str());

  Mem moves("12345");
  EXPECT_EQ(2, moves->advance(2));
  // A negative count moves nothing and returns 0. The pointer stays at index 2, and the step of
  // one below reaches '4'.
  EXPECT_EQ(0, moves->advance(-1));
  moves->setptr(moves->getptr() + 1);
  EXPECT_EQ('4', moves->readU8());
  EXPECT_EQ(1, moves->nUnread());
}

TEST(InStream, ReadUniformU32) {
  // For n = 3 the threshold is 1: a 0 is rejected and the next value used.
  Mem in(u32(0) + u32(7) + u32(5));
  // 2^32 mod 3 is 1, so values below 1 are thrown away to keep the result even. The 7 is accepted
  // and gives 7 mod 3 = 1.
  EXPECT_EQ(1u, in->readUniformU32(3));
  // For 0 there is no range to reduce to, and the value is returned as read.
  EXPECT_EQ(5u, in->readUniformU32(0));

  std::string zeros;
  for (int i = 0; i < 9; i++) zeros += u32(0);
  Mem tries(zeros + u32(2));
  // Eight zeros are rejected and the ninth is accepted regardless, which bounds the loop. The 2
  // behind them is still unread.
  EXPECT_EQ(0u, tries->readUniformU32(3)) << "the ninth value is used";
  EXPECT_EQ(2u, tries->readU32());
}

TEST(InStreamDeath, AssertionsGuardTheWindow) {
  Mem in("ab");
  // EXPECT_DEATH runs the statement in a child process, so in stays at its start for the next
  // checks. Both moves go one byte past the two available.
  EXPECT_DEATH(in->advance(3), "nUnread\\(\\) >= n");
  EXPECT_DEATH(in->setptr(in->getptr() + 3), "p >= ptr && p <= end");
  unsigned char scratch[2];
  int zero = 0;
  EXPECT_DEATH(in->readArray(scratch, 1, &zero), "\\*nItems > 0");
}

}  // namespace
}  // namespace rdr
