/*
 * Holds one IPv4 or IPv6 socket address as raw bytes and answers questions about it. The
 * constructors fill the bytes from a socket, a sockaddr, a numeric host text, a binary address or
 * a received PktInfo. Queries on the address go through wholeFamily(), which yields 0 for an empty
 * or short one, so they then return 0, an empty buffer or false. Host and endpoint texts are made
 * on first request and kept beside the bytes.
 */
#include "io/IpInfo.h"

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>
#include <utility>

#include "io/PktInfo.h"
#include "io/endpointName.h"
#include "io/getAddrInfo.h"
#include "os/socketUtil.h"
#include "plat/DString.h"
#include "plat/Exception.h"

// The check texts carry the family numbers of this system.
#define IO_IPINFO_STR(x) #x
// The extra level lets AF_INET expand to its number before it is quoted. With the values 2 and 10
// the family check reads "family == 2 || ((family) == 10)"; a single level would quote the macro
// names.
#define IO_IPINFO_XSTR(x) IO_IPINFO_STR(x)
#define IO_IPINFO_FAMILIES(e) \
  e " == " IO_IPINFO_XSTR(AF_INET) " || ((" e ") == " IO_IPINFO_XSTR(AF_INET6) ")"
#define IO_IPINFO_SIZES(e) e " == sizeof(sockaddr_in) || ((" e ") == sizeof(sockaddr_in6))"
#define IO_IPINFO_PORT "port >= 0 && port <= 65535"

namespace io {

namespace {

const char kFile[] = "ktcore/base/io/IpInfo";
const int kAddrBufferSize = 128;
const int kHostBufferSize = 1025;
const int kIpv4Bytes = 4;
const int kIpv6Bytes = 16;
const int kMaxPort = 65535;

[[noreturn]] void failCheck(const char* expr, int line) {
  throw plat::AssertionFail(expr, kFile, line);
}

// The socket address size of a family; 0 for any other family.
int sockaddrSize(int family) {
  if (family == AF_INET) return int(sizeof(sockaddr_in));
  if (family == AF_INET6) return int(sizeof(sockaddr_in6));
  return 0;
}

// A port outside 16 bits would wrap into another one.
void checkPort(int port, int line) {
  if (port < 0 || port > kMaxPort) failCheck(IO_IPINFO_PORT, line);
}

const sockaddr_in* v4(const plat::MBuf<unsigned char>& a) {
  return reinterpret_cast<const sockaddr_in*>(a.data);
}
const sockaddr_in6* v6(const plat::MBuf<unsigned char>& a) {
  return reinterpret_cast<const sockaddr_in6*>(a.data);
}

bool allZero(const plat::Buf& b) {
  for (int i = 0; i < b.size; ++i)
    if (b.data[i]) return false;
  return true;
}

}  // namespace

IpInfo::IpInfo(int fd, bool local) {
  os::initSocketProcess();
  addr_.assign(plat::Buf(), kAddrBufferSize);
  // slen is the room available on the way in and the address length on the way out. The bytes are
  // then cut to that length, which must match the family exactly.
  socklen_t slen = kAddrBufferSize;
  int rc = local ? getsockname(fd, sockAddr(), &slen) : getpeername(fd, sockAddr(), &slen);
  if (rc < 0) throw plat::SystemException(local ? "getsockname" : "getpeername", errno);
  addr_.assign(plat::Buf(addr_.data, int(slen)), 0);
  checkFamily();
  if (int(slen) != sockaddrSize(family())) failCheck(IO_IPINFO_SIZES("slen"), __LINE__);
}

IpInfo::IpInfo(const sockaddr* address, int len) {
  os::initSocketProcess();
  // No address is not an error here: the object stays empty, family() is 0 and it equals no other
  // address.
  if (!address || len <= 0) return;
  addr_.assign(plat::Buf(address, len), 0);
  checkFamily();
  // The length must be the family's: a shorter IPv6 address would be read
  // past its end.
  if (len != sockaddrSize(family())) failCheck(IO_IPINFO_SIZES("len"), __LINE__);
}

IpInfo::IpInfo(int port, bool loopback, int family) {
  os::initSocketProcess();
  if (family != AF_INET && family != AF_INET6) failCheck(IO_IPINFO_FAMILIES("family"), __LINE__);
  // Checked before the cast to uint16_t below, which would turn 65536 into port 0.
  checkPort(port, __LINE__);
  if (family == AF_INET) {
    sockaddr_in sa;
    memset(&sa, 0, sizeof(sa));
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    sa.sin_addr.s_addr = htonl(loopback ? INADDR_LOOPBACK : INADDR_ANY);
    addr_.assign(plat::Buf(&sa, sizeof(sa)), 0);
  } else if (family == AF_INET6) {
    sockaddr_in6 sa;
    memset(&sa, 0, sizeof(sa));
    sa.sin6_family = AF_INET6;
    sa.sin6_port = htons(uint16_t(port));
    sa.sin6_addr = loopback ? in6addr_loopback : in6addr_any;
    addr_.assign(plat::Buf(&sa, sizeof(sa)), 0);
  }
}

IpInfo::IpInfo(const char* host, int port) {
  os::initSocketProcess();
  checkPort(port, __LINE__);
  plat::String bare = stripBrackets(host);
  plat::DString service;
  service.appendf("%d", port);
  addrinfo hints;
  memset(&hints, 0, sizeof(hints));
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  int code = getAddrInfo(bare.c_str(), service.c_str(), &hints, &result);
  if (code != 0) throw GetAddrInfoException(code);
  addr_.assign(plat::Buf(result->ai_addr, int(result->ai_addrlen)), 0);
  freeAddrInfo(result);
}

IpInfo::IpInfo(const plat::Buf& binAddr, int port) {
  os::initSocketProcess();
  checkPort(port, __LINE__);
  assignBinary(binAddr, port);
}

IpInfo::IpInfo(const PktInfo& pktInfo, int port) {
  os::initSocketProcess();
  checkPort(port, __LINE__);
  assignBinary(pktInfo.address(), port);
  // The same link-local address can exist on several links, so it needs the interface the packet
  // came in on. Other addresses keep a scope of 0.
  if (family() == AF_INET6 && isLinkLocal())
    reinterpret_cast<sockaddr_in6*>(addr_.data)->sin6_scope_id = pktInfo.interfaceIndex();
}

// The cached texts are not copied; the copy builds its own when asked.
IpInfo::IpInfo(const IpInfo& other) : addr_(other.addr_) {}

IpInfo::IpInfo(IpInfo&& other) noexcept
    : addr_(std::move(other.addr_)),
      text_(std::move(other.text_)),
      hostText_(std::move(other.hostText_)) {}

IpInfo& IpInfo::operator=(const IpInfo& other) {
  if (this != &other) {
    addr_ = other.addr_;
    // The cached texts describe the address just replaced, so they are dropped and built again on
    // demand.
    text_ = plat::String();
    hostText_ = plat::String();
  }
  return *this;
}

IpInfo& IpInfo::operator=(IpInfo&& other) noexcept {
  if (this != &other) {
    addr_ = std::move(other.addr_);
    text_ = std::move(other.text_);
    hostText_ = std::move(other.hostText_);
  }
  return *this;
}

void IpInfo::assignBinary(const plat::Buf& binAddr, int port) {
  if (!(binAddr.size == kIpv4Bytes || binAddr.size == kIpv6Bytes)) {
    plat::AssertionFail e("binAddr.length() == 4 || ((binAddr.length()) == 16)", kFile, __LINE__);
    plat::failAssertion(e);
  }
  if (binAddr.size == kIpv4Bytes) {
    sockaddr_in sa;
    memset(&sa, 0, sizeof(sa));
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    memcpy(&sa.sin_addr, binAddr.data, kIpv4Bytes);
    addr_.assign(plat::Buf(&sa, sizeof(sa)), 0);
  } else {
    sockaddr_in6 sa;
    memset(&sa, 0, sizeof(sa));
    sa.sin6_family = AF_INET6;
    sa.sin6_port = htons(uint16_t(port));
    memcpy(&sa.sin6_addr, binAddr.data, kIpv6Bytes);
    addr_.assign(plat::Buf(&sa, sizeof(sa)), 0);
  }
}

void IpInfo::checkFamily() const {
  int f = family();
  if (!(f == AF_INET || f == AF_INET6)) failCheck(IO_IPINFO_FAMILIES("family()"), __LINE__);
}

int IpInfo::family() const {
  // The family field must lie wholly within the bytes before it is read; an empty or too short
  // buffer counts as family 0.
  if (addr_.size < int(offsetof(sockaddr, sa_family) + sizeof(sa_family_t))) return 0;
  return sockAddr()->sa_family;
}

// The family when the bytes hold a whole address of it (a buffer cleared to
// a short length and filled by the system may not); 0 otherwise.
int IpInfo::wholeFamily() const {
  int f = family();
  int size = sockaddrSize(f);
  return size > 0 && addr_.size >= size ? f : 0;
}

int IpInfo::port() const {
  switch (wholeFamily()) {
    case AF_INET:
      return ntohs(v4(addr_)->sin_port);
    case AF_INET6:
      return ntohs(v6(addr_)->sin6_port);
    default:
      return 0;
  }
}

plat::Buf IpInfo::addressBytes() const {
  switch (wholeFamily()) {
    case AF_INET:
      return plat::Buf(&v4(addr_)->sin_addr, kIpv4Bytes);
    case AF_INET6:
      return plat::Buf(&v6(addr_)->sin6_addr, kIpv6Bytes);
    default:
      return plat::Buf();
  }
}

bool IpInfo::isAny() const {
  plat::Buf b = addressBytes();
  // allZero() is true for an empty buffer, so the size test keeps an unset address from passing as
  // the wildcard.
  return b.size > 0 && allZero(b);
}

bool IpInfo::isLoopback() const {
  switch (wholeFamily()) {
    case AF_INET:
      return ntohl(v4(addr_)->sin_addr.s_addr) == INADDR_LOOPBACK;
    case AF_INET6:
      return IN6_IS_ADDR_LOOPBACK(&v6(addr_)->sin6_addr);
    default:
      return false;
  }
}

bool IpInfo::isLinkLocal() const {
  plat::Buf b = addressBytes();
  if (b.size == kIpv6Bytes) return b.data[0] == 0xfe && (b.data[1] & 0xc0) == 0x80;
  if (b.size == kIpv4Bytes) return b.data[0] == 169 && b.data[1] == 254;
  return false;
}

bool IpInfo::sameAddress(const IpInfo& other) const {
  int f = wholeFamily();
  // Two unset addresses both have family 0 and are still not the same, so an empty IpInfo does not
  // even equal itself.
  if (f != other.wholeFamily() || !(f == AF_INET || f == AF_INET6)) return false;
  plat::Buf a = addressBytes(), b = other.addressBytes();
  if (memcmp(a.data, b.data, size_t(a.size)) != 0) return false;
  // Equal IPv6 bytes are not enough: fe80::1 on interface 2 and fe80::1 on interface 3 are
  // different hosts.
  if (f == AF_INET6)
    return v6(addr_)->sin6_scope_id == v6(other.addr_)->sin6_scope_id &&
           v6(addr_)->sin6_flowinfo == v6(other.addr_)->sin6_flowinfo;
  return true;
}

bool IpInfo::operator==(const IpInfo& other) const {
  return port() == other.port() && sameAddress(other);
}

const char* IpInfo::hostString() {
  // The conversion runs once. A failure throws before the cache is set, so a later call tries
  // again.
  if (hostText_.isNull()) {
    char host[kHostBufferSize];
    int code = getnameinfo(sockAddr(), socklen_t(addr_.size), host, sizeof(host), nullptr, 0,
                           NI_NUMERICHOST);
    if (code != 0) throw GetAddrInfoException("getnameinfo", code);
    hostText_ = addBrackets(host);
  }
  return hostText_.c_str();
}

const char* IpInfo::toString() {
  if (text_.isNull()) text_ = formatEndpoint(hostString(), port(), -1, -1);
  return text_.c_str();
}

plat::String IpInfo::describe(const char* text, const char* hostName) {
  // Declared outside the block because hostName may point into it until the text is formatted.
  // With host "box", port 80 and text "x" the result is "box::80 (x)".
  plat::String bare;
  if (!hostName) {
    bare = stripBrackets(hostString());
    hostName = bare.c_str();
  }
  plat::DString out;
  out.appendf("%s::%d (%s)", hostName, port(), text);
  return plat::String(out.c_str());
}

void IpInfo::clear(int len) {
  os::initSocketProcess();
  addr_.assign(plat::Buf(), len);
}

IpInfoList::IpInfoList(const IpInfo& addr, const char* name)
    : addrs_(1, addr), name_(addBrackets(name)) {}

IpInfoList::IpInfoList(const std::vector<IpInfo>& addrs, const char* name)
    : addrs_(addrs), name_(addBrackets(name)) {}

// Compares every pair, ports included, and stops at the first match. An empty list on either side
// gives false.
bool IpInfoList::intersects(const IpInfoList& other) const {
  for (const IpInfo& a : addrs_)
    for (const IpInfo& b : other.addrs_)
      if (a == b) return true;
  return false;
}

}  // namespace io
