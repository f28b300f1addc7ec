/*
 * Checks named messages over a scripted connection, from exact wire bytes to dispatch, errors and
 * shutdown. Most tests build a Peer, which joins an io::MsgIpc to a TestConnection, a listener and
 * a recording reader, and then compare what those recorded. Asynchronous input is delivered by
 * calling the connection's handler by hand, in place of an event loop; other tests pull it in with
 * readMessage or readAll. Where a reader has to run dry it gets its own thread, joined before its
 * messages are compared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "IpcTestSupport.h"
#include "io/MsgIpc.h"
#include "testing/LogCapture.h"
#include "rdr/BlockException.h"

namespace {

using iotest::ConnectionRecord;
using iotest::frame;
using iotest::named;
using iotest::TestConnection;

// Reads each body to its end and records "name:body".
struct BodyReader : io::MsgIpc::Reader {
  // The text is gathered in a local, so if readU8 throws because the input has run dry, the
  // partial body is dropped and nothing is recorded. The next call begins again from an empty
  // body.
  bool readMsg(const char* name, rdr::InStream* in, io::MsgIpc*) override {
    ++calls;
    std::string body;
    while (!in->atEnd()) body += char(in->readU8());
    got.push_back(std::string(name) + ":" + body);
    return true;
  }
  void connectionChanged(io::MsgIpc*) override { ++changes; }
  std::vector<std::string> got;
  int calls = 0;
  int changes = 0;
};

struct Listener : io::MsgIpc::Callback {
  void connectionChanged(io::MsgIpc*) override { ++changes; }
  // Direction and name are compared as one text: with refuse set to "in:a", an incoming a is
  // refused while an outgoing a still passes.
  bool allowMsg(io::MsgIpc*, const char* name, bool outgoing) override {
    return refuse != std::string(outgoing ? "out:" : "in:") + name;
  }
  void error(io::MsgIpc*, const plat::Exception& e) override { errors.push_back(e.str()); }
  std::string refuse;
  std::vector<std::string> errors;
  int changes = 0;
};

// Turns the outcome of f into text, with a fixed marker for a normal return. Only plat::Exception
// is caught; anything else passes through.
std::string thrownBy(const std::function<void()>& f) {
  try {
    f();
  } catch (plat::Exception& e) {
    return e.str();
  }
  return "(nothing thrown)";
}

// The order of the members matters, since they are built top to bottom and destroyed in reverse.
// The capture exists before the log setting that names it, and the record, listener and reader
// outlive ipc, which works with pointers to them.
struct Peer {
  // A synchronous peer reads a blocking input unless told otherwise.
  explicit Peer(bool synchronous) : Peer(synchronous, !synchronous) {}
  Peer(bool synchronous, bool nonBlocking)
      : log("Ipc:ipccapture:100"),
        conn(new TestConnection(&record, nonBlocking)),
        ipc(&listener, "peer", synchronous, true) {
    ipc.addReader("a", &reader);
    ipc.addReader("b", &reader);
    ipc.accept(conn);
  }
  void input(const std::string& bytes) {
    conn->send(bytes);
    if (record.handler) record.handler->processInput();
  }
  std::vector<std::string> logged() { return capture.textsFrom("Ipc"); }

  kttest::CaptureDest capture{"ipccapture"};
  kttest::ScopedLog log;
  ConnectionRecord record;
  TestConnection* conn;
  Listener listener;
  BodyReader reader;
  io::MsgIpc ipc;
};

// In the ping, 80 05 is a frame header for 5 payload bytes: the name length 04 and four letters.
// The report has 0b = 11 bytes: 1 + 6 for badMsg, then 1 + 3 for foo. Its literal is split because
// b and f are hex digits and would be taken into the escape before them.
TEST(MsgIpcWire, MessageLayouts) {
  struct Case {
    const char* what;
    std::function<void(io::MsgIpc&)> send;
    std::string bytes;
  } cases[] = {
      {"empty ping", [](io::MsgIpc& m) { m.writeMsg("ping")->endMsg(false); },
       std::string("\x80\x05\x04ping", 7)},
      {"bad message report", [](io::MsgIpc& m) { m.sendBadMsg("foo"); },
       std::string("\x80\x0b\x06"
                   "badMsg\x03"
                   "foo",
                   13)},
  };
  for (const Case& c : cases) {
    Peer p(false);
    c.send(p.ipc);
    EXPECT_EQ(c.bytes, p.conn->written()) << c.what;
  }
}

// The frames may be cut anywhere; the payload is what counts.
std::string payloadOf(const std::string& wire) {
  std::string payload;
  for (size_t at = 0; at + 2 <= wire.size();) {
    // The top bit of the header is a flag, the other 15 are the length: 81 02 gives (1 << 8) | 2 =
    // 258 payload bytes, so the next header is 260 bytes on.
    size_t len = (size_t(uint8_t(wire[at]) & 0x7f) << 8) | uint8_t(wire[at + 1]);
    payload += wire.substr(at + 2, len);
    at += 2 + len;
  }
  return payload;
}

TEST(MsgIpcWire, LongNameIsCutTo255Bytes) {
  Peer p(false);
  // The name's length has one byte, which can hold at most 255, so the last 45 of the 300 letters
  // are lost.
  p.ipc.writeMsg(std::string(300, 'n').c_str())->endMsg(false);
  EXPECT_EQ(std::string(1, '\xff') + std::string(255, 'n'), payloadOf(p.conn->written()));
}

TEST(MsgIpcWire, WritingWhileUnconnectedIsDroppedAndLogged) {
  kttest::CaptureDest capture("ipccapture");
  kttest::ScopedLog log("Ipc:ipccapture:100");
  io::MsgIpc ipc(nullptr, "lone", false, true);
  rdr::FramedOutStream* out = ipc.writeMsg("ping");
  out->writeU32(5);
  out->endMsg(true);
  EXPECT_EQ(std::vector<std::string>{"lone: Discarding message 'ping'"}, capture.textsFrom("Ipc"));
}

TEST(MsgIpcDispatch, ReadersByNameDefaultAndReplacement) {
  Peer p(false);
  BodyReader fallback, replacement;
  fallback.setRegistration(&p.ipc);  // these go before the connection does
  replacement.setRegistration(&p.ipc);
  // A null name registers the default reader, for names without one of their own. The second
  // reader for b displaces the one that Peer registered.
  p.ipc.addReader(nullptr, &fallback);
  p.ipc.addReader("b", &replacement);
  p.input(named("a", "1") + named("b", "2") + named("zz", "3") + named("x\xff", "4"));
  EXPECT_EQ(std::vector<std::string>{"a:1"}, p.reader.got);
  EXPECT_EQ(std::vector<std::string>{"b:2"}, replacement.got);
  EXPECT_EQ((std::vector<std::string>{"zz:3", "x\xef\xbf\xbd:4"}), fallback.got);
}

TEST(MsgIpcDispatch, ReaderUnderTwoNamesIsToldOfAConnectionOnce) {
  Peer p(false);
  EXPECT_EQ(1, p.reader.changes);
  p.ipc.close(true);
  EXPECT_EQ(2, p.reader.changes);
  // The listener is told of the close but not of the accept, so its count is one behind the
  // reader's.
  EXPECT_EQ(1, p.listener.changes);
  EXPECT_TRUE(p.record.closed);
}

TEST(MsgIpcDispatch, BodyInTwoPartsReachesTheReaderWhole) {
  Peer p(false);
  std::string msg = named("a", "hello world");
  p.input(msg.substr(0, 7));
  EXPECT_EQ(0u, p.reader.got.size());
  p.input(msg.substr(7));
  EXPECT_EQ(std::vector<std::string>{"a:hello world"}, p.reader.got);
  // Each call of the reader started at the body's first byte.
  p.input(named("b", "next"));
  EXPECT_EQ((std::vector<std::string>{"a:hello world", "b:next"}), p.reader.got);
}

TEST(MsgIpcDispatch, RefusedIncomingMessageIsSkipped) {
  Peer p(false);
  // The refused body has to be taken off the stream too, or its bytes would be parsed as the
  // header of the message after it.
  p.listener.refuse = "in:a";
  p.input(named("a", "no") + named("b", "yes"));
  EXPECT_EQ(std::vector<std::string>{"b:yes"}, p.reader.got);
  EXPECT_EQ(std::vector<std::string>{"peer: Message 'a' not currently allowed"}, p.logged());
}

TEST(MsgIpcDispatch, RefusedOutgoingMessageWritesNothing) {
  Peer p(false);
  p.listener.refuse = "out:a";
  EXPECT_EQ("MsgIpc::writeMsg: Message not currently allowed",
            thrownBy([&] { p.ipc.writeMsg("a"); }));
  EXPECT_EQ("", p.conn->written());
}

TEST(MsgIpcBadNames, FirstByteDecidesWhetherTheConnectionCloses) {
  struct Case {
    std::string name;
    bool closes;
  } cases[] = {
      {"9lives", true}, {"", true},   {" x", true}, {"@", true}, {"\xc3\xa9t\xc3\xa9", true},
      {"hello", false}, {"A", false},
  };
  for (const Case& c : cases) {
    Peer p(false);
    // The second message tells the outcomes apart. After hello, which has no reader and is merely
    // skipped, it still arrives; after 9lives it is lost with the connection.
    p.input(named(c.name, "body") + named("a", "after"));
    EXPECT_EQ(c.closes, p.record.closed) << c.name;
    EXPECT_EQ(c.closes, !p.ipc.isConnected()) << c.name;
    EXPECT_EQ(c.closes ? 0u : 1u, p.reader.got.size()) << c.name;
  }
}

TEST(MsgIpcBadNames, DigitNameInSynchronousModeClosesOnlyThatConnection) {
  Peer p(true);
  p.conn->send(named("1x", "body"));
  EXPECT_EQ("MsgIpc::readMessage: connection closed",
            thrownBy([&] { p.ipc.readMessage(nullptr); }));
  EXPECT_TRUE(p.record.closed);
  EXPECT_EQ("MsgIpc::readMessage: not in state startMsg",
            thrownBy([&] { p.ipc.readMessage(nullptr); }));
  // A new connection is read as usual.
  ConnectionRecord second;
  TestConnection* conn = new TestConnection(&second, false);
  // The same ipc takes another connection. Its readers stayed registered through the close, so the
  // message reaches p.reader without adding it again.
  p.ipc.accept(conn);
  conn->send(named("a", "ok"));
  p.ipc.readMessage("a");
  EXPECT_EQ(std::vector<std::string>{"a:ok"}, p.reader.got);
}

TEST(MsgIpcBadNames, ReplyBadMsgAnswersInsteadOfClosing) {
  Peer p(false);
  p.ipc.setReplyBadMsg(true);
  p.input(named("1x", "body"));
  EXPECT_FALSE(p.record.closed);
  EXPECT_EQ(std::string("\x80\x0a\x06"
                        "badMsg\x02"
                        "1x",
                        12),
            p.conn->written());
}

TEST(MsgIpcSync, UnexpectedMessageIsSkippedAndNamed) {
  Peer p(true);
  p.conn->send(named("b", "skipped body") + named("a", "wanted"));
  // The whole of b is consumed before the exception leaves, so the next call finds a at once. The
  // reader is registered for b too, but is not called.
  EXPECT_EQ("MsgIpc: expected message a, got b", thrownBy([&] { p.ipc.readMessage("a"); }));
  EXPECT_TRUE(p.ipc.atMessageStart());
  p.ipc.readMessage("a");
  EXPECT_EQ(std::vector<std::string>{"a:wanted"}, p.reader.got);
  EXPECT_STREQ("a", p.ipc.getMsgName());
}

TEST(MsgIpcSync, PeerReportOfABadMessage) {
  Peer p(true);
  p.conn->send(named("badMsg", std::string("\x03"
                                           "foo",
                                           4)));
  // A report from the peer fails the read whatever name was expected, even null, which accepts any
  // name. The report is consumed, so the connection stays usable.
  EXPECT_EQ("MsgIpc: expected message a, peer reports bad msg: foo",
            thrownBy([&] { p.ipc.readMessage("a"); }));
  p.conn->send(named("badMsg", std::string("\x03"
                                           "bar",
                                           4)));
  EXPECT_EQ("MsgIpc: expected message <null>, peer reports bad msg: bar",
            thrownBy([&] { p.ipc.readMessage(nullptr); }));
  EXPECT_TRUE(p.ipc.atMessageStart());
}

TEST(MsgIpcSync, ReadAllEndsQuietlyAtTheEndOfInput) {
  Peer p(true);
  p.conn->send(named("a", "1") + named("b", "2"));
  // The input ends between messages. readAll returns normally there and logs the end, whereas
  // readMessage throws at the same point.
  p.conn->endInput();
  p.ipc.readAll();
  EXPECT_EQ((std::vector<std::string>{"a:1", "b:2"}), p.reader.got);
  EXPECT_EQ(std::vector<std::string>{"peer: End of IO stream"}, p.logged());
}

TEST(MsgIpcSync, RunDryInsideAMessageWaitsForTheDescriptor) {
  Peer p(false);
  std::string msg = named("a", "the rest comes later");
  p.conn->send(msg.substr(0, 6));
  std::atomic<bool> done(false);
  std::thread reader([&] {
    p.ipc.readMessage("a");
    done = true;
  });
  // The reader has found the descriptor empty; a reader that retried at
  // once would read it many times over during the pause.
  while (p.conn->reads() < 2) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int readsWhileWaiting = p.conn->reads();
  p.conn->send(msg.substr(6));
  reader.join();
  EXPECT_TRUE(done);
  // Two reads are expected: one that takes the first six bytes and one that finds nothing. The
  // limit allows one more, while a busy loop would go far beyond it in 50 milliseconds.
  EXPECT_LE(readsWhileWaiting, 3);
  EXPECT_EQ(std::vector<std::string>{"a:the rest comes later"}, p.reader.got);
}

// Three messages: one frame, two frames, no body.
const std::string kThree = named("a", "one") +
                           frame(std::string("\x01"
                                             "b"
                                             "two ",
                                             6),
                                 false) +
                           frame("parts") + named("a");
const std::vector<std::string> kThreeRead = {"a:one", "b:two parts", "a:"};

std::vector<std::string> firstOf(const std::vector<std::string>& all, size_t n) {
  return std::vector<std::string>(all.begin(), all.begin() + long(n));
}

// How many of the three are whole in the first cut bytes, and whether the
// cut falls inside one.
size_t wholeBefore(size_t cut, bool* inside) {
  // End offset of each message. A cut at ends[0] gives n = 1 and inside false; one byte further n
  // is still 1 but inside is true. A cut of 0 is inside nothing, and testing n == 0 first keeps
  // ends[n - 1] from reaching before the array.
  size_t ends[] = {named("a", "one").size(), kThree.size() - named("a").size(), kThree.size()};
  size_t n = 0;
  while (n < 3 && ends[n] <= cut) ++n;
  *inside = cut != 0 && (n == 0 || ends[n - 1] != cut);
  return n;
}

TEST(MsgIpcEnd, MessagesCutByThePeerAtEveryOffset) {
  for (size_t cut = 0; cut < kThree.size(); ++cut) {
    bool inside;
    size_t whole = wholeBefore(cut, &inside);
    // Read by the owner, also where the messages could arrive asynchronously.
    for (bool synchronous : {true, false}) {
      SCOPED_TRACE(std::string(synchronous ? "synchronous" : "asynchronous") +
                   " readMessage, cut at " + std::to_string(cut));
      Peer p(synchronous);
      p.conn->send(kThree.substr(0, cut));
      p.conn->endInput();
      EXPECT_EQ("End of IO stream", thrownBy([&] {
                  for (;;) p.ipc.readMessage(nullptr);
                }));
      EXPECT_EQ(firstOf(kThreeRead, whole), p.reader.got);
      // A cut message cannot be skipped: the connection goes with it.
      EXPECT_EQ(inside, p.record.closed);
    }
    {
      Peer p(true);
      p.conn->send(kThree.substr(0, cut));
      p.conn->endInput();
      p.ipc.readAll();
      EXPECT_EQ(firstOf(kThreeRead, whole), p.reader.got) << "readAll, cut at " << cut;
    }
    {
      Peer p(false);
      // Unlike readMessage, the asynchronous path closes the connection at every cut, also between
      // messages, and reports the end once to the listener.
      p.input(kThree.substr(0, cut));
      p.conn->endInput();
      if (p.record.handler) p.record.handler->processInput();
      EXPECT_EQ(firstOf(kThreeRead, whole), p.reader.got) << "asynchronous, cut at " << cut;
      EXPECT_EQ(std::vector<std::string>{"End of IO stream"}, p.listener.errors)
          << "asynchronous, cut at " << cut;
      EXPECT_TRUE(p.record.closed) << "asynchronous, cut at " << cut;
    }
  }
}

// A synchronous reader of a non-blocking input waits for the rest of a
// message wherever it was cut, and reads it whole.
TEST(MsgIpcSync, NonBlockingInputCutAtEveryOffsetIsReadWhole) {
  // Starting at 1 means there is something for the first read to take and nothing for the second,
  // which is what the wait for two reads relies on.
  for (size_t cut = 1; cut < kThree.size(); ++cut) {
    Peer p(true, true);
    p.conn->send(kThree.substr(0, cut));
    std::string failure;
    std::thread reader([&] {
      failure = thrownBy([&] {
        while (p.reader.got.size() < kThreeRead.size()) p.ipc.readMessage(nullptr);
      });
    });
    // The reader has found the descriptor empty before the rest is sent.
    while (p.conn->reads() < 2) std::this_thread::yield();
    p.conn->send(kThree.substr(cut));
    reader.join();
    EXPECT_EQ("(nothing thrown)", failure) << "cut at " << cut;
    EXPECT_EQ(kThreeRead, p.reader.got) << "cut at " << cut;
    EXPECT_FALSE(p.record.closed) << "cut at " << cut;
  }
}

TEST(MsgIpcErrors, FailureWhileReadingClosesAndReports) {
  Peer p(false);
  // Input that arrives through the handler has no caller to throw to, so the text goes to the
  // listener and the connection closes; a synchronous readMessage throws it and stays connected.
  p.input(named("badMsg", std::string("\x01"
                                      "z",
                                      2)));
  EXPECT_TRUE(p.record.closed);
  EXPECT_EQ(std::vector<std::string>{"MsgIpc: expected message <null>, peer reports bad msg: z"},
            p.listener.errors);
  EXPECT_EQ(1, p.listener.changes);
  EXPECT_EQ(2, p.reader.changes);
  EXPECT_EQ("(nothing thrown)", thrownBy([&] { p.ipc.writeMsg("a")->endMsg(true); }));
}

TEST(MsgIpcLifetime, DestructionTellsReadersAndReaderDestructionUnregisters) {
  // This reader outlives the ipc, so its registration must be null by the end, or it would still
  // point at a destroyed object.
  BodyReader kept;
  {
    io::MsgIpc ipc(nullptr, "x", false, false);
    kept.setRegistration(&ipc);
    ipc.addReader("k", &kept);
    {
      // Destroyed while the ipc lives, so it has to leave the ipc's table; a stale entry would be
      // a dangling pointer.
      BodyReader gone;
      gone.setRegistration(&ipc);
      ipc.addReader("g", &gone);
    }
  }
  EXPECT_EQ(nullptr, kept.registration());
}

}  // namespace
