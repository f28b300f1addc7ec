/*
 * Exercises an output stream that writes into a buffer of its own in memory. The tests read
 * length() for the bytes written and getEnd() - data() for the capacity, and so fix how the buffer
 * grows, where a size limit stops it and what state is left once the buffer has been handed over.
 * Every test builds fresh streams, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "rdr/MemOutStream.h"

namespace {

using rdr::MemOutStream;

std::string text(const MemOutStream& out, int n) {
  return std::string(reinterpret_cast<const char*>(out.data()), size_t(n));
}

TEST(MemOutStream, GrowsByDoublingOrToWhatAWriteNeeds) {
  struct Case {
    int write;
    int capacityAfter;
  } cases[] = {{300, 512}, {1000, 1000}, {256, 256}, {257, 512}};
  // A default stream takes 256 bytes as it is; 257 and 300 double that to 512, while 1000 exceeds
  // the doubled size and gets exactly 1000.
  for (const Case& c : cases) {
    MemOutStream out;
    std::string data(size_t(c.write), 'd');
    out.writeBytes(data.data(), c.write);
    EXPECT_EQ(c.write, out.length());
    EXPECT_EQ(c.capacityAfter, int(out.getEnd() - out.data())) << c.write;
  }
}

TEST(MemOutStream, LimitRefusesTheWholeItem) {
  MemOutStream out(4, 10);
  out.writeBytes("0123456789", 10);
  EXPECT_EQ(0, out.space());
  try {
    out.writeU8('x');
    FAIL();
  } catch (const rdr::OutStreamFull& e) {
    EXPECT_STREQ("OutStream full", e.msg);
    EXPECT_STREQ("OutStreamFull", e.type);
  }
  EXPECT_EQ(10, out.length());
  MemOutStream part(4, 10);
  part.writeBytes("0123456", 7);
  // 7 + 4 is 11, past the limit of 10, so the four bytes are refused together; the two of writeU16
  // below still fit, giving 9.
  EXPECT_THROW(part.writeU32(1), rdr::OutStreamFull);
  EXPECT_EQ(7, part.length());  // nothing of the item was written
  part.writeU16(0x4142);        // still usable
  EXPECT_EQ("0123456AB", text(part, 9));
}

TEST(MemOutStream, SpaceWithoutLimit) {
  MemOutStream out;
  EXPECT_EQ(2147483647, out.space());
  out.setMaxSize(5);
  out.writeU8(1);
  EXPECT_EQ(4, out.space());
}

TEST(MemOutStream, Terminate) {
  MemOutStream out;
  out.writeBytes("abc", 3);
  out.terminate();
  EXPECT_EQ(4, out.length());
  out.terminate();
  EXPECT_EQ(4, out.length());
  MemOutStream empty(0);
  empty.terminate();
  EXPECT_EQ(1, empty.length());
  MemOutStream full(4, 3);
  full.writeBytes("abc", 3);
  full.terminate();  // the NUL always fits, even past the limit
  EXPECT_EQ(4, full.length());
  // With 4 bytes held against a limit of 3, ordinary writes stay refused.
  EXPECT_THROW(full.writeU8('x'), rdr::OutStreamFull);
}

TEST(MemOutStream, TakeBufferLeavesAnEmptyReusableStream) {
  MemOutStream out;
  // Six bytes take in the literal's NUL, which lets the taken buffer be read as a C string.
  out.writeBytes("hello", 6);
  char* taken = out.takeBuffer();
  EXPECT_STREQ("hello", taken);
  delete[] taken;
  EXPECT_EQ(0, out.length());
  EXPECT_EQ(nullptr, out.data());
  out.writeBytes("xyz", 3);  // a buffer of exactly the first write
  EXPECT_EQ(3, int(out.getEnd() - out.data()));
  out.writeU8('!');
  EXPECT_EQ(6, int(out.getEnd() - out.data()));
  EXPECT_EQ("xyz!", text(out, 4));
}

TEST(MemOutStream, TakeTerminatedAndMBuf) {
  MemOutStream out(16);
  out.writeBytes("abc", 3);
  MemOutStream::Terminated t = out.takeTerminated();
  EXPECT_STREQ("abc", t.data);
  // size is the capacity of 16, not the 4 bytes in use; takeMBuf below reports the 2 bytes
  // written.
  EXPECT_EQ(16, t.size);
  delete[] t.data;
  MemOutStream bytes;
  bytes.writeBytes("\x01\x02", 2);
  plat::MBuf<unsigned char> m = bytes.takeMBuf();
  EXPECT_EQ(2, m.size);
  EXPECT_FALSE(m.secure);
  EXPECT_EQ(2, m.data[1]);
  EXPECT_EQ(0, bytes.length());
}

}  // namespace
