/*
 * Exercises the buffered input streams through a scripted source, a pipe and real files.
 * ChunkStream feeds chosen pieces into the shared buffer, so the first tests fix exactly when a
 * refill happens, when a read would block and what a checkpoint keeps. The pipe tests then check
 * the same rewinding with a real descriptor, along with timeouts, read errors and the passing on
 * of ownership. In most cases a failed read must leave the stream usable, so the tests read on
 * after the exception.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <string>

#include "plat/Exception.h"
#include "plat/TimedOut.h"
#include "plat/fileOps.h"
#include "testing/files.h"
#include "rdr/BlockException.h"
#include "rdr/EndOfStream.h"
#include "rdr/FdInStream.h"
#include "rdr/FileInStream.h"
#include "rdr/MemInStream.h"
#include "rdr/MemOutStream.h"
#include "rdr/waitFd.h"

namespace rdr {
namespace {

// Delivers its chunks one per read; an empty chunk is a read that would
// block; after the last chunk the data ends.
class ChunkStream : public BufferedNonBlockableInStream {
public:
  explicit ChunkStream(int bufferSize = -1) : BufferedNonBlockableInStream(bufferSize) {}
  void add(const std::string& chunk) { chunks.push_back(chunk); }
  int reads = 0;

protected:
  // Hands over at most one chunk. What does not fit in len stays at the front for the next read,
  // and an empty chunk returns 0 and is removed, so each one blocks the reader just once.
  int readData(unsigned char* buf, int len) override {
    reads++;
    if (chunks.empty()) throw EndOfStream("End of chunks");
    std::string& c = chunks.front();
    int n = std::min<int>(len, int(c.size()));
    memcpy(buf, c.data(), size_t(n));
    c.erase(0, size_t(n));
    if (c.empty()) chunks.pop_front();
    return n;
  }

  std::deque<std::string> chunks;
};

TEST(BufferedInStream, GathersAcrossRefills) {
  ChunkStream in;
  in.add("\x01\x02");
  in.add("\x03");
  in.add("\x04rest of line\n");
  // The integer is spread over three chunks: 1 * 16777216 + 2 * 65536 + 3 * 256 + 4 = 16909060.
  // The third chunk also brings the start of the line, which has to stay buffered for readLine.
  EXPECT_EQ(16909060u, in.readU32());
  plat::DString line;
  EXPECT_TRUE(in.readLine(line, 0, nullptr, false));
  EXPECT_STREQ("rest of line", line.c_str());
  EXPECT_THROW(in.readU8(), EndOfStream);
}

TEST(BufferedInStream, BlockingReadRewindsToTheCheckpoint) {
  ChunkStream in;
  in.add("ab");
  in.add("");
  in.add("");
  in.add("cd");
  in.setNonBlocking(true);
  EXPECT_EQ('a', in.readU8());
  EXPECT_EQ('b', in.readU8());
  // Uses up the first empty chunk. No checkpoint was set, so the stream goes back to position 0
  // and both bytes become unread again.
  EXPECT_FALSE(in.check(false, 1));
  EXPECT_EQ(0, in.pos()) << "back at the checkpoint";
  try {
    // Two of the three bytes are buffered, and the refill for the third meets the second empty
    // chunk. With non-blocking set, that raises BlockException instead of trying again.
    in.skip(3);
    ADD_FAILURE() << "no exception";
  } catch (BlockException& e) {
    EXPECT_STREQ("Reading from InStream would block", e.str());
    EXPECT_STREQ("", e.type);
  }
  EXPECT_EQ(0, in.pos());
  // Passes "ab" again, then moves the checkpoint to 2, so a later rewind could no longer return to
  // them.
  in.skip(2);
  in.setCheckpoint();
  EXPECT_EQ('c', in.readU8());
  EXPECT_EQ(3, in.pos());
}

TEST(BufferedInStream, CheckpointKeepsAtMostOneBuffer) {
  ChunkStream in(16);
  in.add(std::string(16, 'x'));
  in.add("more");
  in.setNonBlocking(true);
  // Everything since position 0 must be kept for a rewind, so the full 16-byte buffer has no room
  // for a refill until setCheckpoint gives up those bytes.
  in.skip(16);
  try {
    in.readU8();
    ADD_FAILURE() << "no exception";
  } catch (plat::Exception& e) {
    EXPECT_STREQ("InStream overrun: buffer size exceeded", e.str());
  }
  in.setCheckpoint();
  EXPECT_EQ('m', in.readU8());
  EXPECT_EQ(17, in.pos()) << "the position counts the dropped bytes";
}

TEST(BufferedInStream, DefaultBufferOverrunWithoutNewCheckpoint) {
  ChunkStream in;
  // The chunk is ten bytes larger than the buffer, so one read fills the buffer completely and
  // leaves the rest in the chunk.
  in.add(std::string(BufferedInStream::kDefaultBufferSize + 10, 'y'));
  in.setCheckpoint();
  in.skip(BufferedInStream::kDefaultBufferSize);
  try {
    in.readU8();
    ADD_FAILURE() << "no exception";
  } catch (plat::Exception& e) {
    EXPECT_STREQ("InStream overrun: buffer size exceeded", e.str());
  }
  EXPECT_EQ(1, in.reads) << "the refill read nothing";
}

TEST(BufferedInStream, SaveAndRestoreUnread) {
  ChunkStream in;
  in.add("abcdef");
  in.skip(2);
  in.check(true, 4);
  MemOutStream saved;
  in.saveUnread(saved);
  // Four bytes of length followed by the four unread bytes "cdef". The two bytes already read are
  // not saved.
  EXPECT_EQ(8, saved.length());

  ChunkStream other(8);
  MemInStream back(saved.data(), saved.length());
  other.restoreUnread(back);
  EXPECT_EQ('c', other.readU8());
  EXPECT_EQ(3, other.nUnread());

  // Announces nine bytes for a buffer of eight. No body follows, so the refusal has to come from
  // the length alone.
  std::string tooMuch("\x00\x00\x00\x09", 4);
  MemInStream big(tooMuch.data(), 4);
  ChunkStream small(8);
  try {
    small.restoreUnread(big);
    ADD_FAILURE() << "no exception";
  } catch (plat::Exception& e) {
    EXPECT_STREQ("Too much data for InStream buffer", e.str());
  }
}

class FdInStreamTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(0, pipe(fds)); }
  void TearDown() override {
    if (fds[0] >= 0) close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  void closeWriter() {
    close(fds[1]);
    // Marks the end as closed, so that TearDown does not close the same descriptor number twice.
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST_F(FdInStreamTest, NonBlockingPipe) {
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  FdInStream in(fds[0]);
  in.setNonBlocking(true);
  EXPECT_FALSE(in.check(false, 1));
  ASSERT_EQ(2, write(fds[1], "ab", 2));
  EXPECT_EQ('a', in.readU8());
  // Only 'b' is left and two bytes are needed. The rewind goes to position 0, not just before 'b',
  // which is why 'a' is read a second time below.
  EXPECT_THROW(in.readU16(), BlockException);
  EXPECT_EQ(0, in.pos()) << "back at the checkpoint";
  closeWriter();
  // Bytes received before the writer closed are still delivered. The end is reported only once
  // they are used up.
  EXPECT_EQ('a', in.readU8());
  EXPECT_EQ('b', in.readU8());
  try {
    in.readU8();
    ADD_FAILURE() << "no exception";
  } catch (EndOfStream& e) {
    EXPECT_STREQ("End of IO stream", e.str());
  }
}

TEST_F(FdInStreamTest, BlockingReadTimesOut) {
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  FdInStream in(fds[0]);
  in.setTimeout(20);
  try {
    in.readU8();
    ADD_FAILURE() << "no exception";
  } catch (plat::TimedOut& e) {
    EXPECT_STREQ("Timed out", e.str());
    EXPECT_STREQ("TimedOut", e.type);
  }
  // A timeout does not spoil the stream: once a byte arrives, the same read succeeds.
  ASSERT_EQ(1, write(fds[1], "z", 1));
  EXPECT_EQ('z', in.readU8());
  // With the flag set by hand the next read throws, although a byte is already waiting in the
  // pipe.
  in.setTimedOut(true);
  ASSERT_EQ(1, write(fds[1], "y", 1));
  EXPECT_THROW(in.readU8(), plat::TimedOut);
}

TEST_F(FdInStreamTest, ReadErrorsAndOwnership) {
  FdInStream bad(-1);
  try {
    bad.readU8();
    ADD_FAILURE() << "no exception";
  } catch (plat::SystemException& e) {
    EXPECT_EQ(EBADF, e.err);
    EXPECT_EQ(0u, std::string(e.str()).find("read: ")) << e.str();
  }
  // A duplicate, so that the stream may close it without touching the descriptor TearDown closes.
  int fd = dup(fds[0]);
  {
    FdInStream owner(fd);
    owner.setCloseFd(true);
    FdInStream moved(std::move(owner));
    EXPECT_EQ(-1, owner.getFd());
  }
  EXPECT_EQ(-1, fcntl(fd, F_GETFD)) << "closed once, by the stream it moved to";
}

TEST(WaitFd, RefusesDescriptorsBeyondSelect) {
  try {
    // An fd_set only holds descriptors below FD_SETSIZE, so this number must be refused before it
    // is put into one. It need not be open for that.
    waitFd(FD_SETSIZE, 0, true, false);
    ADD_FAILURE() << "no exception";
  } catch (plat::SystemException& e) {
    EXPECT_EQ(EMFILE, e.err);
    EXPECT_EQ(0u, std::string(e.str()).find("select: ")) << e.str();
  }
  int p[2];
  ASSERT_EQ(0, pipe(p));
  // With a zero timeout this only polls: the empty pipe has nothing to read, but its other end has
  // room to write.
  EXPECT_FALSE(waitFd(p[0], 0, true, false));
  EXPECT_TRUE(waitFd(p[1], 0, false, true));
  close(p[0]);
  close(p[1]);
}

TEST(FileInStream, ReadsLargeFilesWithoutRewinding) {
  kttest::TempDir tmp;
  std::string data;
  // Gives 28890 bytes: 70 + 720 + 8100 for the lines with one to three digits and 20000 for the
  // rest. The loop below stops at position 20000 after 2111 lines, and skip passes the last 8890
  // bytes.
  for (int i = 0; i < 3000; i++) data += "line " + std::to_string(i) + "\n";
  kttest::writeFile(tmp / "f", data);
  FileInStream in((tmp / "f").c_str());
  EXPECT_THROW(in.rewind(), plat::Exception);
  plat::DString line;
  int count = 0;
  while (in.pos() < 20000) {
    in.readLine(line, 0, nullptr, true);
    count++;
  }
  in.skip(int(data.size()) - in.pos());
  EXPECT_EQ(int(data.size()), in.pos());
  EXPECT_THROW(in.readU8(), EndOfStream);
  EXPECT_GT(count, 1000);

  try {
    FileInStream missing((tmp / "none").c_str());
    ADD_FAILURE() << "no exception";
  } catch (plat::SystemException& e) {
    EXPECT_EQ(ENOENT, e.err);
  }
  // A null path gives a stream without a file, whose first read reports the end.
  FileInStream empty(nullptr);
  EXPECT_EQ(nullptr, empty.getFile().fp);
  EXPECT_THROW(empty.readU8(), EndOfStream);
}

}  // namespace
}  // namespace rdr
