/*
 * Drives plat::LogDestIpc through a real MsgIpc while the test plays the peer: it sends framed
 * messages into one end of a socket pair and decodes what the destination wrote to memory. Records
 * wait in a queue until the peer's "setLogLevel" arrives; later ones go out when the loop is
 * served or the destination is flushed. A test therefore writes records, sets a level, serves or
 * flushes if needed and compares the decoded records.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "IpcTestSupport.h"
#include "PollManager.h"
#include "io/LogDestIpc.h"
#include "io/MsgIpc.h"
#include "plat/LogSrc.h"
#include "plat/assertHooks.h"
#include "testing/LogCapture.h"

namespace {

using iotest::named;

std::string u32(uint32_t v) {
  std::string s(4, '\0');
  // Most significant byte first, so 30 becomes 00 00 00 1e.
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char(v >> (24 - 8 * i));
  return s;
}

uint32_t readU32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // The cast to uint8_t keeps bytes of 0x80 and above from being sign-extended into the higher
  // bits.
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | uint8_t(s[at + i]);
  return v;
}

struct Sent {
  std::string name;
  int level;
  std::string source;
  std::string text;
};

// Splits what was written into messages and reads each "logMsg" body.
std::vector<Sent> decode(const std::string& wire) {
  std::vector<Sent> out;
  std::string payload;
  for (size_t at = 0; at + 2 <= wire.size();) {
    bool last = uint8_t(wire[at]) & 0x80;
    // The top bit of the two-byte header marks the last frame of a message and the other 15 bits
    // are the length: 81 05 is a last frame of 0x105 = 261 bytes. Frames are joined in payload
    // until the last one arrives.
    size_t len = (size_t(uint8_t(wire[at]) & 0x7f) << 8) | uint8_t(wire[at + 1]);
    payload += wire.substr(at + 2, len);
    at += 2 + len;
    if (!last) continue;
    Sent s;
    size_t p = 0;
    // Name and source have a one-byte length in front, the text a four-byte one, and the level
    // sits between name and source.
    size_t n = uint8_t(payload[p++]);
    s.name = payload.substr(p, n);
    p += n;
    s.level = int(readU32(payload, p));
    p += 4;
    n = uint8_t(payload[p++]);
    s.source = payload.substr(p, n);
    p += n;
    n = readU32(payload, p);
    s.text = payload.substr(p + 4, n);
    out.push_back(s);
    payload.clear();
  }
  return out;
}

std::vector<std::string> texts(const std::vector<Sent>& sent) {
  std::vector<std::string> t;
  for (const Sent& s : sent) t.push_back(std::to_string(s.level) + " " + s.source + " " + s.text);
  return t;
}

struct Fixture {
  // conn is a plain pointer because the connection deletes itself when closed; record keeps its
  // state beyond that.
  Fixture() : conn(new iotest::TestConnection(&record, true)), ipc(nullptr, "log", false, false) {
    ipc.accept(conn);
    dest.setIpc(&ipc);
  }
  void peer(const std::string& bytes) {
    conn->send(bytes);
    // Hands the bytes to the handler directly instead of through the loop, so the message has been
    // processed when this returns.
    record.handler->processInput();
  }
  void setLevel(uint32_t level) { peer(named("setLogLevel", u32(level))); }
  std::vector<Sent> sent() { return decode(conn->written()); }

  // The order matters: conn is given the address of record, and dest is destroyed before the ipc
  // it points to.
  iotest::PollManager manager;
  iotest::ConnectionRecord record;
  iotest::TestConnection* conn;
  io::MsgIpc ipc;
  plat::LogDestIpc dest;
};

TEST(LogDestIpc, RecordsQueuedBeforeTheLevelAreSentInOrderAndFiltered) {
  Fixture f;
  f.dest.write(10, "A", "one");
  f.dest.write(50, "B", "two");
  f.dest.write(20, "C", "three");
  EXPECT_EQ(0u, f.sent().size());
  // A record passes when its level is not above the peer's, so with 30 the records at 10 and 20 go
  // out and the one at 50 is dropped.
  f.setLevel(30);
  EXPECT_EQ((std::vector<std::string>{"10 A one", "20 C three"}), texts(f.sent()));
  EXPECT_EQ("logMsg", f.sent()[0].name);
  EXPECT_EQ(30, f.dest.getLevel());
}

TEST(LogDestIpc, LaterRecordsWakeTheLoopThread) {
  Fixture f;
  f.setLevel(100);
  f.dest.write(5, "S", "a");
  f.dest.write(6, "S", "b");
  // With the level known, write() still only queues; the sending happens when the loop serves the
  // wake-up.
  EXPECT_EQ(0u, f.sent().size());
  f.manager.serveReadable();
  EXPECT_EQ((std::vector<std::string>{"5 S a", "6 S b"}), texts(f.sent()));
}

TEST(LogDestIpc, LevelZeroKeepsOnlyErrors) {
  Fixture f;
  f.dest.write(0, "S", "kept");
  f.dest.write(30, "S", "dropped at the flush");
  f.setLevel(0);
  f.dest.write(30, "S", "dropped at once");
  f.dest.write(0, "S", "later");
  // Sends what is queued at once, without a turn of the loop.
  f.dest.flush();
  EXPECT_EQ((std::vector<std::string>{"0 S kept", "0 S later"}), texts(f.sent()));
}

TEST(LogDestIpc, FullQueueEndsWithOneMarker) {
  Fixture f;
  // The five records beyond the limit leave a single marker in their place, hence kMaxQueued + 1
  // in total. The marker has level 0, so the peer's level does not filter it out.
  for (int i = 0; i < plat::LogDestIpc::kMaxQueued + 5; ++i) f.dest.write(50, "S", "r");
  f.setLevel(100);
  std::vector<Sent> sent = f.sent();
  ASSERT_EQ(size_t(plat::LogDestIpc::kMaxQueued + 1), sent.size());
  EXPECT_EQ("0 LogDestIpc Too many messages, discarding further ones", texts(sent).back());
}

TEST(LogDestIpc, LongFieldsAreCut) {
  struct Case {
    const char* what;
    std::string text;
    // The limit is 1024 bytes, but a UTF-8 character is not split: 1023 letters and a two-byte
    // character are cut back to 1023, while 1022 letters and the same character fit exactly.
    size_t sentBytes;
  } cases[] = {
      {"ascii", std::string(2000, 'a'), 1024},
      {"exactly the limit", std::string(1024, 'a'), 1024},
      {"two-byte character across the limit",
       std::string(1023, 'a') + "\xc3\xa9"
                                "zz",
       1023},
      {"three-byte character across the limit",
       std::string(1022, 'a') + "\xe2\x82\xac"
                                "zz",
       1022},
      {"four-byte character across the limit",
       std::string(1021, 'a') + "\xf0\x9f\x98\x80"
                                "z",
       1021},
      {"character ending at the limit",
       std::string(1022, 'a') + "\xc3\xa9"
                                "z",
       1024},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.dest.write(1, std::string(300, 's').c_str(), c.text.c_str());
    f.setLevel(1);
    std::vector<Sent> sent = f.sent();
    ASSERT_EQ(1u, sent.size()) << c.what;
    EXPECT_EQ(c.text.substr(0, c.sentBytes), sent[0].text) << c.what;
    // The source is sent behind a one-byte length, so 255 is the most it can hold.
    EXPECT_EQ(std::string(255, 's'), sent[0].source) << c.what;
  }
}

TEST(LogDestIpc, PrefixReplacesTheSource) {
  Fixture f;
  f.dest.setPrefix("child");
  f.dest.write(1, "Src", "t");
  f.setLevel(1);
  EXPECT_EQ(std::vector<std::string>{"1 child: Src t"}, texts(f.sent()));
}

TEST(LogDestIpc, LevelBeyondTheRangeIsRefused) {
  kttest::CaptureDest capture("ipccapture");
  kttest::ScopedLog log("Ipc:ipccapture:100");
  Fixture f;
  f.dest.write(1, "S", "waits");
  // 2147483648 is one more than INT_MAX. The refused message does not count as the peer's level,
  // so the record goes on waiting until a valid level arrives.
  f.setLevel(0x80000000u);
  EXPECT_EQ(INT_MAX, f.dest.getLevel());
  EXPECT_EQ(0u, f.sent().size());
  EXPECT_EQ(
      std::vector<std::string>{
          "log: Refused log level 2147483648 from peer, levels run from 0 to 2147483647"},
      capture.textsFrom("Ipc"));
  f.setLevel(1);
  EXPECT_EQ(std::vector<std::string>{"1 S waits"}, texts(f.sent()));
}

TEST(LogDestIpc, DetachingKeepsTheQueueAndStopsKicking) {
  Fixture f;
  f.setLevel(100);
  f.dest.setIpc(nullptr);
  // Detaching also removes the interest the destination had registered with the manager.
  EXPECT_EQ(0u, f.manager.interested());
  f.dest.write(1, "S", "kept");
  f.dest.flush();
  EXPECT_EQ(0u, f.sent().size());
  f.dest.setIpc(&f.ipc);
  // The record kept while detached goes out once a level arrives on the attached ipc.
  f.setLevel(100);
  EXPECT_EQ(std::vector<std::string>{"1 S kept"}, texts(f.sent()));
}

TEST(LogDestIpc, SourcesWriteThroughTheNamedDestination) {
  plat::LogDestIpc* dest = plat::LogDestIpc::instance();
  EXPECT_EQ(dest, plat::LogDest::find("ipc"));
  plat::LogSrc src("IpcTestSource");
  kttest::ScopedLog log("IpcTestSource:ipc:100");
  iotest::PollManager manager;
  iotest::ConnectionRecord record;
  iotest::TestConnection* conn = new iotest::TestConnection(&record, true);
  {
    io::MsgIpc ipc(nullptr, "log", false, false);
    ipc.accept(conn);
    dest->setIpc(&ipc);
    conn->send(named("setLogLevel", u32(30)));
    record.handler->processInput();
    src.info("sent");
    src.debug("above the peer's level");
    manager.serveReadable();
    EXPECT_EQ(std::vector<std::string>{"30 IpcTestSource sent"}, texts(decode(conn->written())));
    // A failed assertion flushes the destination before the process ends.
    src.error("last words");
    // The setter returns the previous hook, so the installed one is read by setting null and is
    // then put back.
    plat::IpcLogFlushFn flush = plat::setAssertionIpcFlush(nullptr);
    plat::setAssertionIpcFlush(flush);
    ASSERT_NE(nullptr, flush);
    flush();
    EXPECT_EQ((std::vector<std::string>{"30 IpcTestSource sent", "0 IpcTestSource last words"}),
              texts(decode(conn->written())));
    // The destination is shared by the whole process and would otherwise keep pointing at ipc,
    // which ends with this scope.
    dest->setIpc(nullptr);
  }
}

}  // namespace
