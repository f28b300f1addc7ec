/*
 * Checks the address type IpInfo, the PktInfo that carries a datagram's local address, and the
 * getAddrInfo wrapper. Many tests are tables of rows run through one loop, with the input streamed
 * into the failure text to identify the row. Bad input shows up as exceptions: an unresolvable
 * host as GetAddrInfoException, a malformed address or port as plat::AssertionFail, whose
 * expression text is compared. The socket tests stay on loopback, let the kernel choose the port
 * and read it back through IpInfo.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "io/IpInfo.h"
#include "io/PktInfo.h"
#include "io/getAddrInfo.h"
#include "testing/useEnglish.h"
#include "os/socketUtil.h"

namespace {

TEST(IpInfo, TextForms) {
  // IPv6 hosts are accepted with or without brackets and come out with them, so "::1" and "[::1]"
  // both give "[::1]::22". The port is set off by two colons.
  struct Case {
    const char* host;
    int port;
    const char* text;
    const char* hostText;
  } cases[] = {
      {"127.0.0.1", 5, "127.0.0.1::5", "127.0.0.1"},
      {"[::1]", 22, "[::1]::22", "[::1]"},
      {"::1", 22, "[::1]::22", "[::1]"},
      {"10.0.0.1", 22, "10.0.0.1::22", "10.0.0.1"},
  };
  for (const Case& c : cases) {
    io::IpInfo a(c.host, c.port);
    EXPECT_STREQ(c.hostText, a.hostString()) << c.host;
    EXPECT_STREQ(c.text, a.toString()) << c.host;
    EXPECT_EQ(c.port, a.port()) << c.host;
  }
  io::IpInfo a("127.0.0.1", 5);
  EXPECT_STREQ("127.0.0.1::5 (x)", a.describe("x").c_str());
  // The optional second argument replaces the address text in front of the port.
  EXPECT_STREQ("host::5 (x)", a.describe("x", "host").c_str());
  io::IpInfo b("::1", 7);
  // describe() writes an IPv6 host without the brackets that toString() adds.
  EXPECT_STREQ("::1::7 (y)", b.describe("y").c_str());
}

TEST(IpInfo, HostNamesAreNeverLookedUp) {
  try {
    // This name normally resolves on any machine, so EAI_NONAME shows that the text was only
    // parsed as a numeric address.
    io::IpInfo a("localhost", 22);
    FAIL();
  } catch (io::GetAddrInfoException& e) {
    EXPECT_EQ(EAI_NONAME, e.code);
    EXPECT_TRUE(e.isType("GetAddrInfo"));
    // Built from gai_strerror() and the constant, because both the wording and the number depend
    // on the platform.
    EXPECT_EQ("getaddrinfo: '" + std::string(gai_strerror(EAI_NONAME)) + "' (" +
                  std::to_string(EAI_NONAME) + ")",
              e.str());
  }
}

TEST(IpInfo, AddressClasses) {
  struct Case {
    const char* host;
    bool any, loopback, linkLocal;
  } cases[] = {
      {"0.0.0.0", true, false, false},      {"::", true, false, false},
      {"127.0.0.1", false, true, false},    {"127.0.0.2", false, false, false},
      {"::1", false, true, false},          {"169.254.1.1", false, false, true},
      {"169.253.1.1", false, false, false}, {"fe80::1", false, false, true},
      {"febf::1", false, false, true},      {"fec0::1", false, false, false},
      {"10.1.2.3", false, false, false},
  };
  for (const Case& c : cases) {
    io::IpInfo a(c.host, 1);
    EXPECT_EQ(c.any, a.isAny()) << c.host;
    EXPECT_EQ(c.loopback, a.isLoopback()) << c.host;
    EXPECT_EQ(c.linkLocal, a.isLinkLocal()) << c.host;
  }
}

TEST(IpInfo, EqualityAndSameAddress) {
  struct Case {
    const char *a, *b;
    int portA, portB;
    // equal takes the port into account and same ignores it. Both count the scope, so fe80::1%1
    // and fe80::1%2 differ, and both keep an IPv4 address apart from its IPv6-mapped form.
    bool equal, same;
  } cases[] = {
      {"::1", "::1", 1, 1, true, true},
      {"::1", "::1", 1, 2, false, true},
      {"fe80::1%1", "fe80::1%2", 1, 1, false, false},
      {"127.0.0.1", "::ffff:127.0.0.1", 1, 1, false, false},
      {"10.0.0.1", "10.0.0.2", 1, 1, false, false},
  };
  for (const Case& c : cases) {
    io::IpInfo a(c.a, c.portA), b(c.b, c.portB);
    EXPECT_EQ(c.equal, a == b) << c.a << " " << c.b;
    EXPECT_EQ(c.same, a.sameAddress(b)) << c.a << " " << c.b;
  }
  io::IpInfoList one(io::IpInfo("::1", 1), "::1");
  // Lists intersect on whole addresses including the port: two shares ::1 port 1 with one, while
  // three has the same host on port 2 and does not match.
  io::IpInfoList two(std::vector<io::IpInfo>{io::IpInfo("10.0.0.1", 1), io::IpInfo("::1", 1)}, "x");
  io::IpInfoList three(io::IpInfo("::1", 2), "y");
  EXPECT_STREQ("[::1]", one.name());
  EXPECT_TRUE(one.intersects(two));
  EXPECT_FALSE(one.intersects(three));
}

TEST(IpInfo, BuiltAddresses) {
  // The flag chooses between the loopback address (true) and the wildcard address (false) of the
  // family.
  io::IpInfo v4(9, true, AF_INET), any6(9, false, AF_INET6);
  EXPECT_STREQ("127.0.0.1::9", v4.toString());
  EXPECT_STREQ("[::]::9", any6.toString());
  EXPECT_EQ(int(sizeof(sockaddr_in6)), any6.length());
  unsigned char bytes[4] = {192, 168, 1, 2};
  io::IpInfo fromBytes(plat::Buf(bytes, 4), 80);
  EXPECT_STREQ("192.168.1.2::80", fromBytes.toString());
  io::IpInfo copy(fromBytes);
  EXPECT_TRUE(copy == fromBytes);
  // Moving empties the source: copy reports family 0 afterwards, the same as an address built from
  // a null pointer.
  io::IpInfo moved(std::move(copy));
  EXPECT_STREQ("192.168.1.2::80", moved.toString());
  EXPECT_EQ(0, copy.family());
}

TEST(IpInfo, MalformedAddressesFailRecoverableChecks) {
  sockaddr_in sa;
  memset(&sa, 0, sizeof(sa));
  sa.sin_family = AF_INET;
  struct Case {
    std::function<void()> make;
    // The check's text after macro expansion: AF_INET and AF_INET6 appear as 2 and 10, their
    // values on Linux, while sizeof stays as written because it is no macro.
    const char* expr;
  } cases[] = {
      {[] { io::IpInfo a(1, true, AF_UNIX); }, "family == 2 || ((family) == 10)"},
      {[&] { io::IpInfo a(reinterpret_cast<sockaddr*>(&sa), 12); },
       "len == sizeof(sockaddr_in) || ((len) == sizeof(sockaddr_in6))"},
      {[] {
         // A plain sockaddr is as long as a sockaddr_in, so the length check passes and the family
         // check is the one that fails.
         sockaddr s;
         memset(&s, 0, sizeof(s));
         s.sa_family = AF_UNIX;
         io::IpInfo a(&s, sizeof(s));
       },
       "family() == 2 || ((family()) == 10)"},
  };
  for (const Case& c : cases) {
    try {
      c.make();
      // ADD_FAILURE records the miss and lets the remaining rows run, where FAIL would leave the
      // test.
      ADD_FAILURE() << c.expr;
    } catch (plat::AssertionFail& e) {
      EXPECT_STREQ(c.expr, e.expr);
    }
  }
  // A null pointer is not an error, whatever length comes with it; it gives an object without an
  // address.
  EXPECT_EQ(0, io::IpInfo(static_cast<const sockaddr*>(nullptr), 16).family());
}

// What is the recoverable check a construction failed, or "" when it made an
// address.
std::string failedCheck(const std::function<void()>& make) {
  // Only AssertionFail is turned into text. Any other exception passes through and fails the
  // calling test.
  try {
    make();
  } catch (plat::AssertionFail& e) {
    return e.expr;
  }
  return "";
}

const char kLengthCheck[] = "len == sizeof(sockaddr_in) || ((len) == sizeof(sockaddr_in6))";
const char kPortCheck[] = "port >= 0 && port <= 65535";

TEST(IpInfo, SocketAddressLengthMustBeTheFamilys) {
  // The length has to fit the given family, not just be one of the two known sizes: AF_INET6 with
  // the size of a sockaddr_in is refused, and so is the reverse. Both report the same check text
  // as a length that fits neither family.
  struct Case {
    int family;
    int len;
    bool accepted;
  } cases[] = {
      {AF_INET, int(sizeof(sockaddr_in)), true},        {AF_INET6, int(sizeof(sockaddr_in6)), true},
      {AF_INET6, int(sizeof(sockaddr_in)), false},      {AF_INET, int(sizeof(sockaddr_in6)), false},
      {AF_INET6, int(sizeof(sockaddr_in6)) - 1, false}, {AF_INET, 12, false},
  };
  for (const Case& c : cases) {
    sockaddr_storage storage;
    memset(&storage, 0, sizeof(storage));
    storage.ss_family = sa_family_t(c.family);
    // Exactly len bytes, so that a read past them is seen by the sanitizer.
    std::vector<unsigned char> bytes(reinterpret_cast<unsigned char*>(&storage),
                                     reinterpret_cast<unsigned char*>(&storage) + c.len);
    const sockaddr* sa = reinterpret_cast<const sockaddr*>(bytes.data());
    std::string check = failedCheck([&] {
      io::IpInfo a(sa, c.len);
      io::IpInfo b(sa, c.len);
      // Comparing two objects makes the stored address be read as well as copied. For a refused
      // row the first constructor throws, so this line is not reached.
      EXPECT_TRUE(a.sameAddress(b));
    });
    EXPECT_EQ(c.accepted ? "" : kLengthCheck, check) << c.family << "/" << c.len;
  }
}

TEST(IpInfo, PortsOutsideSixteenBitsAreRefused) {
  unsigned char v4[4] = {1, 2, 3, 4};
  // One entry for each way of building an address from a port, all run against the same ports, so
  // that no constructor can skip the range check.
  struct Make {
    const char* what;
    std::function<int(int)> portOf;
  } makes[] = {
      {"host", [](int port) { return io::IpInfo("1.2.3.4", port).port(); }},
      {"IPv6 host", [](int port) { return io::IpInfo("[::1]", port).port(); }},
      {"loopback", [](int port) { return io::IpInfo(port, true, AF_INET).port(); }},
      {"any IPv6", [](int port) { return io::IpInfo(port, false, AF_INET6).port(); }},
      {"bytes", [&](int port) { return io::IpInfo(plat::Buf(v4, 4), port).port(); }},
  };
  struct Case {
    // Cut to sixteen bits, 70000 would become 4464 and -1 would become 65535, both plausible
    // ports; the check has to see the full int.
    int port;
    bool accepted;
  } cases[] = {{0, true}, {1, true}, {65535, true}, {65536, false}, {70000, false}, {-1, false}};
  for (const Make& m : makes) {
    for (const Case& c : cases) {
      // Stays -1, which is no valid port, unless the constructor succeeds and portOf returns.
      int got = -1;
      std::string check = failedCheck([&] { got = m.portOf(c.port); });
      EXPECT_EQ(c.accepted ? "" : kPortCheck, check) << m.what << " " << c.port;
      if (c.accepted) {
        EXPECT_EQ(c.port, got) << m.what;
      }
    }
  }
}

// A buffer cleared to a length too short for the family the system then
// writes into it holds no address: nothing reads past its end.
TEST(IpInfo, ClearedBufferTooShortForItsFamilyHoldsNoAddress) {
  io::IpInfo a, b;
  // Both buffers get the size of a sockaddr_in and are then marked AF_INET6, which needs more.
  // Their contents are identical, yet sameAddress() must be false because neither holds an
  // address.
  a.clear(int(sizeof(sockaddr_in)));
  b.clear(int(sizeof(sockaddr_in)));
  a.sockAddr()->sa_family = AF_INET6;
  b.sockAddr()->sa_family = AF_INET6;
  EXPECT_FALSE(a.sameAddress(b));
  EXPECT_EQ(0, a.port());
  EXPECT_EQ(0, a.addressBytes().size);
  EXPECT_FALSE(a.isLoopback());
}

TEST(IpInfo, SocketEnds) {
  sockaddr_in sa;
  memset(&sa, 0, sizeof(sa));
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose; local then reads back the real port, which must not be 0.
  int listener = os::bindSocket(plat::Buf(&sa, sizeof(sa)), SOCK_STREAM, false);
  listen(listener, 1);
  io::IpInfo local(listener, true);
  EXPECT_TRUE(local.isLoopback());
  EXPECT_NE(0, local.port());
  int client = os::connectSocket(local.view(), SOCK_STREAM, true);
  // false asks for the far end of the connection and true for the socket's own. No accept() is
  // needed, since the kernel completes the connection from the listen queue.
  io::IpInfo peer(client, false);
  EXPECT_TRUE(peer == local);
  close(client);
  close(listener);
  int pair[2];
  os::createSocketPair(pair);
  // The ends of a socket pair have no IP address, so asking for one fails a check instead of
  // giving an empty object.
  EXPECT_THROW(io::IpInfo(pair[0], true), plat::AssertionFail);
  close(pair[0]);
  close(pair[1]);
}

TEST(GetAddrInfo, ServiceZeroIsNotPassedOn) {
  struct Case {
    const char* service;
    int port;
  } cases[] = {{"0", 0}, {"000", 0}, {"", 0}, {"22", 22}};
  for (const Case& c : cases) {
    addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    ASSERT_EQ(0, io::getAddrInfo("127.0.0.1", c.service, &hints, &result)) << c.service;
    EXPECT_EQ(c.port, ntohs(reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_port))
        << c.service;
    io::freeAddrInfo(result);
  }
  // Starts as a non-null dummy, so that the null seen below must have been stored by the failing
  // call.
  addrinfo* result = reinterpret_cast<addrinfo*>(1);
  EXPECT_NE(0, io::getAddrInfo("not a number", "1", nullptr, &result));
  EXPECT_EQ(nullptr, result);
}

TEST(GetAddrInfo, UserMessages) {
  // The messages compared below depend on the language, so it is fixed first.
  kttest::useEnglish();
  struct Case {
    int code;
    bool translated;
  } cases[] = {{EAI_AGAIN, true}, {EAI_NODATA, true}, {EAI_NONAME, true}, {EAI_FAIL, false}};
  for (const Case& c : cases) {
    io::GetAddrInfoException e("getnameinfo", c.code);
    // 14 is the length of the prefix including the opening quote.
    EXPECT_EQ(0, strncmp(e.str(), "getnameinfo: '", 14));
    // A code without a translation falls back to the technical text, so userMessage() then equals
    // str().
    if (c.translated)
      EXPECT_STRNE(e.str(), e.userMessage()) << c.code;
    else
      EXPECT_STREQ(e.str(), e.userMessage()) << c.code;
  }
}

// A datagram to 127.0.0.1 carries its destination in the control data, and
// that information addresses the reply.
TEST(PktInfo, LoopbackDatagramRoundTrip) {
  io::IpInfo here(0, true, AF_INET);
  int rx = os::bindSocket(here.view(), SOCK_DGRAM, false);
  // Enabled before anything is sent, so that the datagram is received with its destination
  // attached.
  io::PktInfo::setEnabled(rx, AF_INET, true);
  EXPECT_TRUE(io::PktInfo::isEnabled(rx, AF_INET));
  // A family without packet information reports false rather than failing.
  EXPECT_FALSE(io::PktInfo::isEnabled(rx, AF_UNIX));
  io::IpInfo target(rx, true);
  int tx = os::connectSocket(target.view(), SOCK_DGRAM, true);
  ASSERT_EQ(1, send(tx, "p", 1, 0));

  char byte;
  iovec iov = {&byte, 1};
  // Raw bytes aligned for cmsghdr, because the control data is read through that header type.
  alignas(cmsghdr) unsigned char control[64];
  msghdr msg;
  memset(&msg, 0, sizeof(msg));
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof(control);
  ASSERT_EQ(1, recvmsg(rx, &msg, 0));
  io::PktInfo info;
  info.fromMsg(msg);
  ASSERT_EQ(AF_INET, info.family());
  // The packet information holds an address but no port, so the caller supplies one, here 7.
  io::IpInfo dest(info, 7);
  EXPECT_STREQ("127.0.0.1::7", dest.toString());

  // The reply is sent from the address the datagram arrived at.
  io::IpInfo from(tx, true);
  alignas(cmsghdr) unsigned char out[64];
  // recvmsg() has changed the lengths and flags in msg, so it is cleared and filled again for the
  // reply.
  memset(&msg, 0, sizeof(msg));
  msg.msg_name = from.sockAddr();
  msg.msg_namelen = socklen_t(from.length());
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = out;
  info.toMsg(msg);
  // The length covers one IPv4 record and not all 64 bytes of out, since the rest of that buffer
  // is never initialized.
  msg.msg_controllen = size_t(io::PktInfo::controlSpace(AF_INET));
  // iov still points at byte, so the 'p' just received is what goes back.
  ASSERT_EQ(1, sendmsg(rx, &msg, 0));
  ASSERT_EQ(1, recv(tx, &byte, 1, 0));
  EXPECT_EQ('p', byte);
  close(tx);
  close(rx);
}

TEST(PktInfo, ControlWalkStopsAtOtherOrBrokenHeaders) {
  struct Case {
    const char* what;
    // The value put in cmsg_len. A walk that advanced by a zero length would never move on, one
    // below the header size cannot hold a header, and 4096 runs past the 64-byte buffer. Each row
    // must end the walk with family 0.
    size_t len;
    int level, type;
  } cases[] = {
      {"another type", CMSG_LEN(sizeof(int)), SOL_SOCKET, SCM_RIGHTS},
      {"zero length", 0, IPPROTO_IP, IP_PKTINFO},
      {"length below the header", sizeof(cmsghdr) - 1, IPPROTO_IP, IP_PKTINFO},
      {"length beyond the buffer", 4096, IPPROTO_IP, IP_PKTINFO},
  };
  for (const Case& c : cases) {
    alignas(cmsghdr) unsigned char control[64];
    memset(control, 0, sizeof(control));
    cmsghdr h;
    memset(&h, 0, sizeof(h));
    h.cmsg_len = c.len;
    h.cmsg_level = c.level;
    h.cmsg_type = c.type;
    // The header is built as an object of its own and copied into the byte buffer, which is
    // otherwise zero.
    memcpy(control, &h, sizeof(h));
    msghdr msg;
    memset(&msg, 0, sizeof(msg));
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    io::PktInfo info;
    info.fromMsg(msg);
    EXPECT_EQ(0, info.family()) << c.what;
  }
  EXPECT_EQ(int(CMSG_SPACE(sizeof(in_pktinfo))), io::PktInfo::controlSpace(AF_INET));
  EXPECT_EQ(int(CMSG_SPACE(sizeof(in6_pktinfo))), io::PktInfo::controlSpace(AF_INET6));
  EXPECT_EQ(0, io::PktInfo::controlSpace(AF_UNIX));
  EXPECT_TRUE(io::PktInfo() == io::PktInfo());
}

}  // namespace
