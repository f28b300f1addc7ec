#include <sys/socket.h>

#include <gtest/gtest.h>

#include "xclient/DisplayName.h"
#include "xclient/XDisplaySetup.h"

namespace {

using xclient::DisplayName;
using T = DisplayName::Transport;

// What XCB makes of each form (its xcb_parse_display and connection code),
// numbers and screens read strictly.
TEST(DisplayName, ReadsEveryFormAsXlibDoes) {
  struct Case {
    const char* name;
    T transport;
    const char* host;
    int number, screen;
  } cases[] = {
      {":0", T::Local, "", 0, 0},
      {":1.2", T::Local, "", 1, 2},
      {"unix:3", T::Local, "unix", 3, 0},
      {"unix/otherhost:4", T::Local, "otherhost", 4, 0},
      {":007", T::Local, "", 7, 0},
      {"localhost:10.0", T::Tcp, "localhost", 10, 0},
      {"127.0.0.1:5", T::Tcp, "127.0.0.1", 5, 0},
      {"host.example:2", T::Tcp, "host.example", 2, 0},
      {"tcp/host:4", T::Tcp, "host", 4, 0},
      {"[::1]:3", T::Tcp, "[::1]", 3, 0},
      {"::1:3", T::Tcp, "::1", 3, 0},
      {"inet6/[fe80::1%eth0]:6", T::Tcp, "[fe80::1%eth0]", 6, 0},
      // DECnet, which XCB does not speak.
      {"node::0", T::Unreachable, "node:", 0, 0},
      // A path's directories read as a protocol, as XCB reads them.
      {"/tmp/launch-a/org.x:0", T::Unreachable, "org.x", 0, 0},
      {"/:0", T::Unreachable, "", 0, 0},
      {"decnet/host:0", T::Unreachable, "host", 0, 0},
      {"tcp/:0", T::Unreachable, "", 0, 0},
      {"inet/unix:0", T::Unreachable, "unix", 0, 0},
      {"/tmp/.X11-unix/X0", T::Invalid, "", -1, 0},
      {"", T::Invalid, "", -1, 0},
      {"host", T::Invalid, "", -1, 0},
      {"host:", T::Invalid, "", -1, 0},
      {":", T::Invalid, "", -1, 0},
      {":1.", T::Invalid, "", -1, 0},
      {":1.x", T::Invalid, "", -1, 0},
      {":+1", T::Invalid, "", -1, 0},
      {": 1", T::Invalid, "", -1, 0},
      {":1.2.3", T::Invalid, "", -1, 0},
      {":59535", T::Local, "", 59535, 0},
      {":59536", T::Invalid, "", -1, 0},
      {":99999999999999999999", T::Invalid, "", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayName name(c.name);
    EXPECT_EQ(name.transport(), c.transport);
    EXPECT_EQ(name.valid(), c.transport != T::Invalid);
    if (!name.valid()) continue;
    EXPECT_EQ(name.host(), c.host);
    EXPECT_EQ(name.number(), c.number);
    EXPECT_EQ(name.screen(), c.screen);
  }
  EXPECT_FALSE(DisplayName(nullptr).valid());
}

// Where a TCP display is reached: the host looked up, the family the protocol
// or the brackets ask for, the port.
TEST(DisplayName, TcpAddress) {
  struct Case {
    const char* name;
    const char* address;
    int family;
    bool numeric;
    int port;
  } cases[] = {
      {"localhost:10.0", "localhost", AF_UNSPEC, false, 6010},
      {"inet/host:1", "host", AF_INET, false, 6001},
      {"inet6/host:2", "host", AF_INET6, false, 6002},
      {"[::1]:3", "::1", AF_INET6, true, 6003},
      {"inet/[::1]:3", "::1", AF_INET6, true, 6003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplayName name(c.name);
    ASSERT_EQ(name.transport(), T::Tcp);
    EXPECT_EQ(name.address(), c.address);
    EXPECT_EQ(name.family(), c.family);
    EXPECT_EQ(name.numericIpv6(), c.numeric);
    EXPECT_EQ(name.port(), c.port);
  }
}

// The set-up made by hand takes exactly the names it can connect by; the rest
// are left to Xlib.
TEST(DisplayName, TheSetUpUnderstandsLocalAndTcpNames) {
  for (const char* name : {":0", "unix:1.0", "localhost:2", "[::1]:3", "tcp/host:4"})
    EXPECT_TRUE(xclient::XDisplaySetup::understands(name)) << name;
  for (const char* name : {"node::0", "/tmp/launch-a/org.x:0", "/tmp/.X11-unix/X0", "", ":x"})
    EXPECT_FALSE(xclient::XDisplaySetup::understands(name)) << name;
  EXPECT_FALSE(xclient::XDisplaySetup::understands(nullptr));
}

}  // namespace
