/*
 * Checks which names count as this machine: loopback forms, the host name in either case and,
 * where there is one, an interface's IPv4 address do; documentation addresses, an empty name and a
 * bracketed one do not.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "xclient/ThisMachine.h"

namespace {

// An address of one of this machine's interfaces other than loopback; empty
// when it has none.
std::string interfaceAddress() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return "";
  std::string found;
  for (ifaddrs* i = interfaces; i && found.empty(); i = i->ifa_next) {
    // An interface may come without an address, so the pointer is tested before the family.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    const in_addr& a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
    char text[INET_ADDRSTRLEN];
    if (ntohl(a.s_addr) >> 24 != 127 && inet_ntop(AF_INET, &a, text, sizeof text)) found = text;
  }
  freeifaddrs(interfaces);
  return found;
}

TEST(ThisMachine, NamesAndAddressesOfThisMachine) {
  // The zeroed array and the size one short keep the name terminated even if it is cut.
  char host[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  std::string upper = host;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  for (const std::string& name :
       {std::string("localhost"), std::string("LocalHost"), std::string("127.0.0.1"),
        std::string("127.1.2.3"), std::string("::1"), std::string("::ffff:127.0.0.1"),
        std::string(host), upper})
    EXPECT_TRUE(xclient::namesThisMachine(name)) << name;
  const std::string own = interfaceAddress();
  if (!own.empty()) {
    EXPECT_TRUE(xclient::namesThisMachine(own)) << own;
  }
  // The documentation's own addresses and names, which no machine has.
  for (const char* name : {"", "192.0.2.1", "2001:db8::1", "host.invalid", "[::1]"})
    EXPECT_FALSE(xclient::namesThisMachine(name)) << name;
}

}  // namespace
