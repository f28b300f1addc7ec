/*
 * Checks how buffered output streams hold, grow and deliver their bytes when the destination is
 * slow, takes only pieces or refuses outright. The sinks override writeData, where the return
 * value says how many bytes were taken and the wait argument says whether the stream insists. By
 * recording what they take, they let the tests compare delivered and pending bytes after each
 * overrun or flush. The rule behind most cases is that bytes not taken stay pending, in order,
 * until a later delivery.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "plat/Configuration.h"
#include "plat/Exception.h"
#include "plat/IntParameter.h"
#include "rdr/BufferedLazyOutStream.h"
#include "rdr/BufferedNBOutStream.h"
#include "rdr/NullOutStream.h"
#include "rdr/OutStreamFull.h"

namespace rdr {
namespace {

// A destination that takes nothing unless the stream waits for it, and
// records every delivery.
template <class Base>
class SlowSink : public Base {
public:
  using Base::Base;
  std::string received;
  std::vector<int> bufSizesAtWait;
  bool refuseEvenWhenWaiting = false;

protected:
  int writeData(const unsigned char* buf, int len, bool wait) override {
    if (!wait || refuseEvenWhenWaiting) return 0;
    // Base is a template parameter, so its member is only found through this.
    bufSizesAtWait.push_back(this->getBufSize());
    received.append(reinterpret_cast<const char*>(buf), size_t(len));
    return len;
  }
};

std::string pattern(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += char('a' + i % 26);
  return s;
}

TEST(BufferedOutStream, GrowsWhileTheDestinationIsSlowThenWaits) {
  // The data exceeds the limit of 65536. Until then the sink's refusals make the buffer grow, and
  // only at the limit does the stream call writeData with wait set, which the sink accepts.
  SlowSink<BufferedLazyOutStream> out(-1, 65536);
  std::string data = pattern(100000);
  out.writeBytes(data.data(), int(data.size()));
  ASSERT_FALSE(out.bufSizesAtWait.empty());
  EXPECT_EQ(65536, out.bufSizesAtWait.front()) << "waits only at the limit";
  EXPECT_EQ(65536, out.getBufSize());
  out.flush();
  EXPECT_EQ(data, out.received);
  EXPECT_EQ(100000, out.length());
  EXPECT_EQ(0, out.pendingBytes());

  std::string item(70000, 'x');
  try {
    out.writeBytes(item.data(), 1);
    // An item of 70000 bytes can never lie in a buffer limited to 65536, so it is refused without
    // losing the byte already pending.
    out.check(70000, 1);
    ADD_FAILURE() << "no exception";
  } catch (plat::Exception& e) {
    EXPECT_STREQ("BufferedOutStream overrun: buffer size exceeded", e.str());
  }
  EXPECT_EQ(1, out.pendingBytes()) << "the stream stays usable";
}

// A destination that takes small pieces and now and then nothing, so that
// overruns mix partial deliveries, growth and compaction.
class TrickleSink : public BufferedOutStream {
public:
  TrickleSink(int bufSize, int maxSize, int piece)
      : BufferedOutStream(bufSize, maxSize), piece(piece) {}
  std::string received;

protected:
  int writeData(const unsigned char* buf, int len, bool wait) override {
    // Only calls that do not wait are counted, and every third of them takes nothing. A waiting
    // call always takes at least one byte, so the stream makes progress.
    if (!wait && ++calls % 3 == 0) return 0;
    int n = len < piece ? len : piece;
    received.append(reinterpret_cast<const char*>(buf), size_t(n));
    return n;
  }

private:
  int piece;
  int calls = 0;
};

TEST(BufferedOutStream, DeliversEveryByteOnceAndInOrder) {
  // The limits of 16 force waiting and moving of leftovers, while the large limits leave room to
  // grow. Pieces range from single bytes to more than the buffer can hold.
  struct {
    int piece, maxSize;
  } cases[] = {{1, 16}, {7, 100}, {1000, 65536}, {100000, 16}, {7, 65536}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "piece " << c.piece << " limit " << c.maxSize);
    TrickleSink out(16, c.maxSize, c.piece);
    std::string expected;
    for (int i = 0; i < 5000; i++) {
      // Lengths run from 1 to 13, so with the four-byte integer after each item the buffer's end
      // falls at changing places within the data.
      std::string item = pattern(i % 13 + 1);
      out.writeBytes(item.data(), int(item.size()));
      out.writeU32(uint32_t(i));
      expected += item;
      // writeU32 sends the high byte first. As i stays below 5000 the two upper bytes are zero:
      // 4999 is 0x1387 and gives 0, 0, 0x13, 0x87.
      expected += std::string{char(0), char(0), char(i >> 8), char(i & 0xff)};
    }
    out.flush();
    EXPECT_TRUE(expected == out.received);
    EXPECT_EQ(int(expected.size()), out.length());
    EXPECT_EQ(0, out.pendingBytes());
  }
}

TEST(BufferedOutStream, GrowthSteps) {
  struct {
    // The size doubles up to the maximum: 40000 would become 80000 and is cut to 65536. Doubling 1
    // << 30 does not fit in an int, so those rows must end at INT_MAX without overflowing.
    int size, max, expected;
  } cases[] = {
      {16384, 65536, 32768},
      {32768, 65536, 65536},
      {40000, 65536, 65536},
      {1 << 30, INT_MAX, INT_MAX},
      {(1 << 30) + 1, INT_MAX, INT_MAX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, BufferedOutStream::nextBufSize(c.size, c.max)) << c.size;
}

TEST(BufferedOutStream, WindowAndLimits) {
  // A maximum of -1 takes the limit from the MaxOutBufferSize parameter. The buffer holds 100000
  // bytes, yet only a part of it is offered to writers at a time.
  SlowSink<BufferedLazyOutStream> out(100000, -1);
  EXPECT_EQ(16384, out.getEnd() - out.getPtr()) << "window of at most 16384 bytes";
  EXPECT_EQ(134217728, out.getMaxBufSize()) << "MaxOutBufferSize's default";
  EXPECT_EQ(134217728, out.space());

  plat::IntParameter* limit = plat::Configuration::global()->getIntParam("MaxOutBufferSize");
  ASSERT_TRUE(limit);
  EXPECT_TRUE(limit->isAdvanced());
  EXPECT_EQ(16384, limit->getMin());
  EXPECT_TRUE(limit->setParam("20000", 90));
  SlowSink<BufferedLazyOutStream> later(-1, -1);
  EXPECT_EQ(20000, later.getMaxBufSize());
  EXPECT_EQ(134217728, out.getMaxBufSize()) << "read once, at construction";
  // 100 is below the minimum of 16384, so the value is rejected.
  EXPECT_FALSE(limit->setParam("100", 90));
  // The parameter is global, so the value is taken back before other code in the process can see
  // it.
  limit->unsetParam(90, false);

  // A buffer of size zero has no room even for one byte, and this sink takes nothing without
  // waiting.
  SlowSink<BufferedNBOutStream> none(0);
  try {
    none.writeU8(1);
    ADD_FAILURE() << "no exception";
  } catch (OutStreamFull& e) {
    EXPECT_STREQ("OutStream full", e.str());
  }
}

TEST(BufferedOutStream, UnableToWrite) {
  SlowSink<BufferedNBOutStream> out(16);
  out.refuseEvenWhenWaiting = true;
  std::string data = pattern(16);
  // Fills the buffer exactly, so no delivery is needed yet. The next byte forces one, which the
  // sink refuses even though the stream waits.
  out.writeBytes(data.data(), 16);
  try {
    out.writeU8('x');
    ADD_FAILURE() << "no exception";
  } catch (plat::Exception& e) {
    EXPECT_STREQ("BufferedOutStream overrun: unable to write", e.str());
  }
  EXPECT_EQ(16, out.pendingBytes());
  EXPECT_EQ(INT_MAX, out.space()) << "a fixed buffer never refuses";
  EXPECT_FALSE(out.flushBuffer(true));
  out.refuseEvenWhenWaiting = false;
  // The 16 bytes survived both failed attempts and go out once the sink gives way. The refused 'x'
  // is not among them.
  EXPECT_TRUE(out.flushBuffer(true));
  EXPECT_EQ(data, out.received);
}

TEST(BufferedOutStream, LazyFlushDoesNotWait) {
  SlowSink<BufferedLazyOutStream> out(-1, -1);
  out.writeBytes("abc", 3);
  out.setLazy(true);
  // A lazy flush offers the bytes without waiting, so this sink leaves all three pending. Turning
  // lazy off delivers them without another flush.
  out.flush();
  EXPECT_EQ(3, out.pendingBytes());
  out.setLazy(false);
  EXPECT_EQ("abc", out.received);
  EXPECT_EQ(3, out.length());
}

TEST(NullOutStream, CountsAndDiscards) {
  NullOutStream out;
  std::string data = pattern(4000);
  out.writeBytes(data.data(), 4000);
  // Single bytes and the block before them are counted alike: 4000 + 1000 = 5000. The values wrap
  // at 256, which does not matter as they are discarded.
  for (int i = 0; i < 1000; i++) out.writeU8(uint8_t(i));
  EXPECT_EQ(5000, out.length());
  EXPECT_EQ(INT_MAX, out.space());
  out.flush();
  EXPECT_EQ(5000, out.length());
  EXPECT_EQ(0, out.pendingBytes());
}

}  // namespace
}  // namespace rdr
