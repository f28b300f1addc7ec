/*
 * Decides whether a socket address or a host name means this machine. namesThisMachine runs the
 * cheap comparisons first and only then asks the resolver, whose results are checked one by one
 * against the loopback ranges and the interface list.
 */
#include "xclient/ThisMachine.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

const char kLocalhost[] = "localhost";
const int kLoopbackNet = 127;

bool sameAddress(const sockaddr* a, const sockaddr* b) {
  // An interface without an address has a null ifa_addr, which matches nothing here.
  if (!a || !b || a->sa_family != b->sa_family) return false;
  if (a->sa_family == AF_INET)
    return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr ==
           reinterpret_cast<const sockaddr_in*>(b)->sin_addr.s_addr;
  if (a->sa_family == AF_INET6)
    return memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                  &reinterpret_cast<const sockaddr_in6*>(b)->sin6_addr, sizeof(in6_addr)) == 0;
  return false;
}

bool ownInterface(const sockaddr* a, const ifaddrs* interfaces) {
  for (const ifaddrs* i = interfaces; i; i = i->ifa_next)
    if (sameAddress(a, i->ifa_addr)) return true;
  return false;
}

}  // namespace

namespace xclient {

bool loopbackAddress(const sockaddr* a) {
  if (a->sa_family == AF_INET)
    return ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr) >> 24 == kLoopbackNet;
  if (a->sa_family != AF_INET6) return false;
  const in6_addr& in6 = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
  if (IN6_IS_ADDR_LOOPBACK(&in6)) return true;
  return IN6_IS_ADDR_V4MAPPED(&in6) && in6.s6_addr[12] == kLoopbackNet;
}

bool namesThisMachine(const std::string& host) {
  if (host.empty()) return false;
  if (strcasecmp(host.c_str(), kLocalhost) == 0) return true;
  // Zeroed, with one byte held back from gethostname, so a name cut to fit still ends in a null.
  char own[HOST_NAME_MAX + 1] = {};
  if (gethostname(own, sizeof own - 1) == 0 && strcasecmp(host.c_str(), own) == 0) return true;
  addrinfo hints = {};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
  ifaddrs* interfaces = nullptr;
  // Without the list, only loopback addresses count as local.
  if (getifaddrs(&interfaces) != 0) interfaces = nullptr;
  bool local = found != nullptr;
  // One address that belongs elsewhere ends the loop with false.
  for (const addrinfo* a = found; a && local; a = a->ai_next)
    local = loopbackAddress(a->ai_addr) || ownInterface(a->ai_addr, interfaces);
  if (interfaces) freeifaddrs(interfaces);
  freeaddrinfo(found);
  return local;
}

}  // namespace xclient
