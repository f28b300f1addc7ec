/*
 * Checks the framing that carries messages over a byte stream, first on the writing side, then on
 * the reading side, then both together. A message is a run of frames, each a two-byte header and
 * its payload, and the last one is flagged. The expected bytes are built by hand with header, so
 * the writer and the reader are tested independently of each other. Reading goes through startMsg,
 * the reads and endMsg, and over the sockets it must survive data that arrives in pieces or stops
 * early.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/Exception.h"
#include "rdr/BlockException.h"
#include "rdr/EndOfMsg.h"
#include "rdr/FdInStream.h"
#include "rdr/FrameException.h"
#include "rdr/InStreamV4.h"
#include "rdr/MemInStream.h"
#include "rdr/MemOutStream.h"
#include "rdr/OutStreamV4.h"
#include "SmallWindowStream.h"

namespace rdr {
namespace {

// Built with an explicit length because headers contain NUL bytes: the header of a ten-byte frame
// that is not the last is 0x00 0x0a.
std::string bytesOf(MemOutStream& m) {
  return std::string(reinterpret_cast<const char*>(m.data()), size_t(m.length()));
}

// The top bit of the first byte marks the last frame and the other 15 bits hold the length, high
// byte first. A last frame of 7234 bytes (0x1c42) gives 0x9c 0x42. len must not exceed 32767, or
// it would run into the flag.
std::string header(int len, bool last) {
  return std::string(1, char((last ? 0x80 : 0) | (len >> 8))) + char(len & 0xff);
}

// Returns the message of the exception, or a marker text when f completes, so that a missing
// exception shows up as a plain mismatch in EXPECT_EQ.
std::string expectThrow(const std::function<void()>& f) {
  try {
    f();
  } catch (plat::Exception& e) {
    return e.str();
  }
  return "(nothing thrown)";
}

TEST(FramedOutStream, FrameLayouts) {
  struct Case {
    const char* name;
    // A frame carries at most 32766 bytes, so 40000 splits into 32766 and 7234. A message that
    // fills one frame exactly gets no empty frame after it, but an empty message still needs one
    // to carry the flag.
    int payload;
    std::vector<std::pair<int, bool>> frames;
  } cases[] = {
      {"empty message", 0, {{0, true}}},
      {"one byte", 1, {{1, true}}},
      {"exactly one frame", 32766, {{32766, true}}},
      {"one byte over a frame", 32767, {{32766, false}, {1, true}}},
      {"40000 bytes", 40000, {{32766, false}, {7234, true}}},
  };
  for (const Case& c : cases) {
    MemOutStream mem(100000);
    OutStreamV4 out(&mem);
    out.startMsg();
    std::string payload(size_t(c.payload), 'x');
    for (int i = 0; i < c.payload; ++i) payload[size_t(i)] = char('a' + i % 26);
    out.writeBytes(payload.data(), c.payload);
    out.endMsg(false);
    std::string want;
    size_t at = 0;
    for (const auto& f : c.frames) {
      want += header(f.first, f.second) + payload.substr(at, size_t(f.first));
      at += size_t(f.first);
    }
    EXPECT_EQ(want, bytesOf(mem)) << c.name;
    // The length counts payload only, without the two bytes of each header.
    EXPECT_EQ(c.payload, out.length()) << c.name;
  }
}

TEST(FramedOutStream, FortyThousandBytesHaveTheseHeaders) {
  MemOutStream mem(100000);
  OutStreamV4 out(&mem);
  out.startMsg();
  std::string payload(40000, 'p');
  out.writeBytes(payload.data(), 40000);
  out.endMsg(false);
  std::string all = bytesOf(mem);
  // 40000 bytes of payload and two headers of two bytes. The second header follows the first
  // frame, at 2 + 32766 = 32768.
  ASSERT_EQ(40004u, all.size());
  // 0x7ffe is 32766 with the top bit clear, so more frames follow. 0x9c42 is 7234 with the bit
  // set.
  EXPECT_EQ("\x7f\xfe", all.substr(0, 2));
  EXPECT_EQ("\x9c\x42", all.substr(32768, 2));
}

TEST(FramedOutStream, FlushMidMessageClosesAFrameAndAnEmptyFlushWritesNone) {
  MemOutStream mem;
  OutStreamV4 out(&mem);
  out.startMsg();
  out.writeBytes("0123456789", 10);
  out.flush();
  EXPECT_EQ(header(10, false) + "0123456789", bytesOf(mem));
  // Nothing was written since the last flush. An extra empty frame would make the length 14
  // instead of 12.
  out.flush();
  EXPECT_EQ(12, mem.length());
  out.writeU8('z');
  out.endMsg(true);
  EXPECT_EQ(header(10, false) + "0123456789" + header(1, true) + "z", bytesOf(mem));
}

TEST(FramedOutStream, MisuseIsRefused) {
  MemOutStream mem;
  OutStreamV4 out(&mem);
  // Outside a message there is no room to write into, so even a single byte goes to the overrun
  // path, which tries to end a frame that was never begun.
  EXPECT_EQ("FramedOutStream::endFrame: not in frame", expectThrow([&] { out.writeU8(1); }));
  EXPECT_EQ("FramedOutStream::endMsg: not in frame", expectThrow([&] { out.endMsg(false); }));
  out.startMsg();
  EXPECT_EQ("FramedOutStream::startMsg: already in msg", expectThrow([&] { out.startMsg(); }));
}

// A stream that stores every frame it is handed and whose window is small:
// an item that cannot lie in one window must be refused, not written past it.
TEST(FramedOutStream, ItemLargerThanTheWindowIsRefusedAndTheMessageCanStillEnd) {
  SmallWindowStream small(5);
  OutStreamV4 out(&small);
  out.startMsg();
  out.writeU8('a');
  // The overrun first sends the frame holding 'a' to make room and only then finds that four bytes
  // still do not fit. That is why the message below ends with an empty last frame.
  EXPECT_EQ("FramedOutStream::overrun: no room for the item",
            expectThrow([&] { out.writeU32(7); }));
  out.endMsg(true);
  EXPECT_EQ(header(1, false) + "a" + header(0, true), small.all());
}

// The largest frame is below a window of 64 KiB; an item of more than one
// frame's payload is refused while the message so far is kept intact.
struct BigItemStream : OutStreamV4 {
  explicit BigItemStream(OutStream* u) : OutStreamV4(u) {}
  // Asks for room for one item of any size without writing it, which is enough to reach the
  // overrun.
  void writeItem(int size) { check(size, 1); }
};

TEST(FramedOutStream, ItemLargerThanAFrameIsRefused) {
  MemOutStream mem(70000);
  BigItemStream out(&mem);
  out.startMsg();
  out.writeU8('a');
  // Here the size is refused before the current frame is closed, so 'a' goes out in a single last
  // frame, unlike with the small window above.
  EXPECT_EQ("FramedOutStream::overrun: item larger than a frame",
            expectThrow([&] { out.writeItem(OutStreamV4::kMaxFrame + 1); }));
  out.endMsg(false);
  EXPECT_EQ(header(1, true) + "a", bytesOf(mem));
}

TEST(FramedInStream, EmptyMessage) {
  std::string wire = header(0, true);
  MemInStream mem(wire.data(), int(wire.size()));
  InStreamV4 in(&mem);
  // An empty message still counts as one: startMsg succeeds, and only a read finds that there is
  // nothing in it.
  ASSERT_TRUE(in.startMsg(true));
  EXPECT_EQ("End of message", expectThrow([&] { in.readU8(); }));
  EXPECT_TRUE(in.atEnd());
  in.endMsg();
  EXPECT_FALSE(in.inMsg());
}

TEST(FramedInStream, EmptyNonFinalFramesAreSkippedAndTheLongestLengthIsRead) {
  // 32767 is the largest length 15 bits can hold. The writer stops at 32766, but the reader has to
  // accept the longer frame too.
  std::string big(32767, 'q');
  std::string wire = header(0, false) + header(3, false) + "abc" + header(0, false) + "\x7f\xff" +
                     big + header(0, true);
  MemInStream mem(wire.data(), int(wire.size()));
  InStreamV4 in(&mem);
  ASSERT_TRUE(in.startMsg(true));
  unsigned char got[3];
  // The three bytes are preceded by an empty frame, and another one stands before the long frame.
  // Neither may be taken for the end of the message, as their flag is not set.
  in.readBytesFindNul(got, 3);
  EXPECT_EQ("abc", std::string(reinterpret_cast<char*>(got), 3));
  std::string rest(32767, '\0');
  in.readBytesFindNul(reinterpret_cast<unsigned char*>(&rest[0]), 32767);
  EXPECT_EQ(big, rest);
  // The empty last frame must be consumed to answer this, since the long frame before it did not
  // carry the flag.
  EXPECT_TRUE(in.atEnd());
  in.endMsg();
  EXPECT_EQ(3 + 32767, in.pos());
}

TEST(FramedInStream, EndMsgWithDataLeftKeepsTheMessageOpenUntilSkipped) {
  std::string wire = header(2, false) + "ab" + header(2, true) + "cd" + header(1, true) + "e";
  MemInStream mem(wire.data(), int(wire.size()));
  InStreamV4 in(&mem);
  ASSERT_TRUE(in.startMsg(true));
  EXPECT_EQ('a', in.readU8());
  // 'b' and the whole second frame are unread. The refusal changes nothing, so the message can
  // still be skipped and ended properly.
  EXPECT_EQ("FramedInStream::endMsg: data left in msg", expectThrow([&] { in.endMsg(); }));
  EXPECT_TRUE(in.inMsg());
  in.skipToEnd();
  in.endMsg();
  ASSERT_TRUE(in.startMsg(true));
  EXPECT_EQ('e', in.readU8());
  in.endMsg();
  // Four bytes from the first message, skipped ones included, and one from the second.
  EXPECT_EQ(5, in.pos());
}

TEST(FramedInStream, ReaderGathersAnIntegerAcrossFrames) {
  std::string wire = header(1, false) + "\x01" + header(3, true) + std::string("\x02\x03\x04", 3);
  MemInStream mem(wire.data(), int(wire.size()));
  InStreamV4 in(&mem);
  ASSERT_TRUE(in.startMsg(true));
  // One byte comes from the first frame and three from the second, with a header between them that
  // must not end up in the value.
  EXPECT_EQ(0x01020304u, in.readU32());
  in.endMsg();
}

TEST(FramedStreams, PositionAndLengthCountPayloadOnly) {
  MemOutStream mem;
  OutStreamV4 out(&mem);
  for (int i = 0; i < 2; ++i) {
    out.startMsg();
    out.writeBytes("0123456789", 10);
    out.endMsg(false);
  }
  EXPECT_EQ(20, out.length());
  // The wire holds 24 bytes, two messages of a two-byte header and ten bytes each, while both
  // sides count 20.
  std::string wire = bytesOf(mem);
  MemInStream min(wire.data(), int(wire.size()));
  InStreamV4 in(&min);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(in.startMsg(true));
    in.skipToEnd();
    in.endMsg();
  }
  EXPECT_EQ(20, in.pos());
}

// Over a socket, non-blocking unless asked: data arrives in pieces.
struct SocketFeed {
  explicit SocketFeed(bool nonBlocking = true) {
    EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
    if (nonBlocking) fcntl(fds[0], F_SETFL, O_NONBLOCK);
    in.reset(new FdInStream(fds[0]));
    if (nonBlocking) in->setNonBlocking(true);
  }
  ~SocketFeed() {
    // The stream goes before the descriptor it reads from is closed.
    in.reset();
    close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  void send(const std::string& s) {
    ASSERT_EQ(ssize_t(s.size()), write(fds[1], s.data(), s.size()));
  }
  // The peer goes: reads past what was sent end the stream.
  void hangUp() {
    close(fds[1]);
    // Keeps the destructor from closing the descriptor again.
    fds[1] = -1;
  }
  int fds[2];
  std::unique_ptr<FdInStream> in;
};

TEST(FramedInStream, LateSecondFrameBlocksThenTheSameReadSucceeds) {
  SocketFeed feed;
  InStreamV4 in(feed.in.get());
  EXPECT_FALSE(in.startMsg(false));
  feed.send(header(2, false) + "ab");
  ASSERT_TRUE(in.startMsg(false));
  EXPECT_EQ('a', in.readU8());
  // From here a blocked read returns to position 1, just before 'b', instead of the start of the
  // message.
  in.setCheckpoint();
  unsigned char got[3];
  // 'b' is available but the second frame is not, so the read gives 'b' back and blocks.
  EXPECT_THROW(in.readBytesFindNul(got, 3), BlockException);
  EXPECT_EQ(1, in.pos());
  // Half a header is not enough to go on. The byte must still be remembered, because only the
  // other half is sent later.
  feed.send(header(2, true).substr(0, 1));
  EXPECT_THROW(in.readBytesFindNul(got, 3), BlockException);
  EXPECT_EQ(1, in.pos());
  feed.send(header(2, true).substr(1) + "cd");
  in.readBytesFindNul(got, 3);
  EXPECT_EQ("bcd", std::string(reinterpret_cast<char*>(got), 3));
  EXPECT_TRUE(in.atEnd());
  in.endMsg();
}

TEST(FramedInStream, SplitFirstHeaderIsNotAMessageYet) {
  SocketFeed feed;
  InStreamV4 in(feed.in.get());
  feed.send(header(1, true).substr(0, 1));
  // With one header byte the answer is false, not an exception, and the next call must go on from
  // that byte.
  EXPECT_FALSE(in.startMsg(false));
  feed.send(header(1, true).substr(1) + "x");
  ASSERT_TRUE(in.startMsg(false));
  EXPECT_EQ('x', in.readU8());
  in.endMsg();
}

// The peer hangs up after every prefix of three messages (one frame, two
// frames, empty): each whole message reads back, the cut one ends the
// stream, and skipping the rest of it ends the stream too.
TEST(FramedInStream, MessageCutByThePeerEndsTheStreamAtEveryOffset) {
  const std::vector<std::string> payloads = {"sixteen bytes!!!", "abcdefg", ""};
  const std::string wire = header(16, true) + payloads[0] + header(3, false) + "abc" +
                           header(4, true) + "defg" + header(0, true);
  // The wire has 18 + 5 + 6 + 2 = 31 bytes and each cut drops at least the last one, so the loop
  // inside can never finish all three messages. A cut at 20 leaves the first message whole and
  // only the header of the second.
  for (size_t cut = 0; cut < wire.size(); ++cut) {
    // A blocking socket, so missing data makes the reader wait for the end that hangUp brings, not
    // throw BlockException.
    SocketFeed feed(false);
    feed.send(wire.substr(0, cut));
    feed.hangUp();
    InStreamV4 in(feed.in.get());
    // Declared outside the lambda, so the count of finished messages survives the exception.
    size_t whole = 0;
    std::string failure = expectThrow([&] {
      for (; whole < payloads.size(); ++whole) {
        in.startMsg(true);
        std::string got(payloads[whole].size(), '\0');
        const unsigned char* p =
            in.readBytes(reinterpret_cast<unsigned char*>(&got[0]), int(got.size()));
        // readBytes may return a pointer into the stream's own buffer and leave got untouched, so
        // the text is taken from p.
        got.assign(reinterpret_cast<const char*>(p), got.size());
        EXPECT_EQ(payloads[whole], got) << "cut at " << cut;
        in.endMsg();
      }
    });
    EXPECT_EQ("End of IO stream", failure) << "cut at " << cut;
    EXPECT_LT(whole, payloads.size()) << "cut at " << cut;
    // False when the cut falls before a message was opened, such as at offset 18, right after the
    // first one.
    if (in.inMsg()) {
      EXPECT_EQ("End of IO stream", expectThrow([&] { in.skipToEnd(); })) << "cut at " << cut;
    }
  }
}

TEST(FramedStreams, RoundTripThroughASmallWindow) {
  // Size 7 has room for a whole four-byte integer, which size 5 in the test above has not. The
  // text is much longer and must be divided among frames.
  SmallWindowStream small(7);
  OutStreamV4 out(&small);
  out.startMsg();
  out.writeString("a text that spans many small frames", -1);
  out.writeU32(0xdeadbeef);
  out.endMsg(true);
  std::string wire = small.all();
  MemInStream mem(wire.data(), int(wire.size()));
  InStreamV4 in(&mem);
  ASSERT_TRUE(in.startMsg(true));
  EXPECT_STREQ("a text that spans many small frames", in.readString(1000, false).c_str());
  EXPECT_EQ(0xdeadbeefu, in.readU32());
  in.endMsg();
}

}  // namespace
}  // namespace rdr
