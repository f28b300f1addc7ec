/*
 * Carries the local address and interface of a received datagram, so that a reply can leave from
 * the address the request was sent to. setEnabled() asks the system to attach this data,
 * controlSpace() sizes the control buffer, fromMsg() picks the data out of a received message and
 * toMsg() writes it into one to be sent. family_ tells which structure data_ holds, with 0 for
 * none.
 */
#include "io/PktInfo.h"

#include <cerrno>
#include <netinet/in.h>

#include <cstddef>
#include <cstring>

#include "plat/Exception.h"

namespace io {

namespace {

const char kFile[] = "ktcore/base/io/PktInfo";
const int kIpv6Bytes = 16;
// address() names the families by number in a literal text, so the build stops where that text
// would be untrue.
static_assert(AF_INET == 2 && AF_INET6 == 10, "the check text below names these numbers");

bool linkLocal6(const unsigned char* a) { return a[0] == 0xfe && (a[1] & 0xc0) == 0x80; }

// The outputs are set only when true is returned. For IPv6 the option that is switched on,
// IPV6_RECVPKTINFO, differs from the type of the messages that then arrive, IPV6_PKTINFO.
bool optionFor(int family, int* level, int* name, const char** getText, const char** setText) {
  if (family == AF_INET) {
    *level = IPPROTO_IP;
    *name = IP_PKTINFO;
    *getText = "getsockopt(IP_PKTINFO)";
    *setText = "setsockopt(IP_PKTINFO)";
    return true;
  }
  if (family == AF_INET6) {
    *level = IPPROTO_IPV6;
    *name = IPV6_RECVPKTINFO;
    *getText = "getsockopt(IPV6_RECVPKTINFO)";
    *setText = "setsockopt(IPV6_RECVPKTINFO)";
    return true;
  }
  return false;
}

void writeHeader(unsigned char* at, size_t len, int level, int type) {
  cmsghdr h;
  memset(&h, 0, sizeof(h));
  h.cmsg_len = len;
  h.cmsg_level = level;
  h.cmsg_type = type;
  memcpy(at, &h, sizeof(h));
}

}  // namespace

bool PktInfo::isEnabled(int fd, int family) {
  int level, name;
  const char *getText, *setText;
  if (!optionFor(family, &level, &name, &getText, &setText)) return false;
  int value = 0;
  socklen_t len = sizeof(value);
  if (getsockopt(fd, level, name, &value, &len) < 0) throw plat::SystemException(getText, errno);
  return value != 0;
}

void PktInfo::setEnabled(int fd, int family, bool on) {
  int level, name;
  const char *getText, *setText;
  if (!optionFor(family, &level, &name, &getText, &setText)) return;
  int value = on ? 1 : 0;
  if (setsockopt(fd, level, name, &value, sizeof(value)) < 0)
    throw plat::SystemException(setText, errno);
}

int PktInfo::controlSpace(int family) {
  // CMSG_SPACE adds the header and padding to the payload: with a 16-byte header and 8-byte
  // alignment, the 12 bytes of in_pktinfo need 16 + 16 = 32.
  if (family == AF_INET) return int(CMSG_SPACE(sizeof(in_pktinfo)));
  if (family == AF_INET6) return int(CMSG_SPACE(sizeof(in6_pktinfo)));
  return 0;
}

void PktInfo::fromMsg(const msghdr& msg) {
  const unsigned char* base = static_cast<const unsigned char*>(msg.msg_control);
  size_t total = msg.msg_controllen;
  size_t off = 0;
  // A whole header must fit before it is copied. This also keeps off at or below total, so that
  // total - off cannot wrap around in the length check.
  while (base && off + sizeof(cmsghdr) <= total) {
    cmsghdr h;
    memcpy(&h, base + off, sizeof(h));
    // A length below the header's own size cannot come from the system; it
    // would never move the walk on.
    if (h.cmsg_len < sizeof(cmsghdr) || h.cmsg_len > total - off) break;
    const unsigned char* payload =
        base + off + (CMSG_DATA(&h) - reinterpret_cast<unsigned char*>(&h));
    if (h.cmsg_level == IPPROTO_IP && h.cmsg_type == IP_PKTINFO &&
        h.cmsg_len == CMSG_LEN(sizeof(in_pktinfo))) {
      family_ = AF_INET;
      data_.assign(plat::Buf(payload, sizeof(in_pktinfo)), 0);
      return;
    }
    if (h.cmsg_level == IPPROTO_IPV6 && h.cmsg_type == IPV6_PKTINFO &&
        h.cmsg_len == CMSG_LEN(sizeof(in6_pktinfo))) {
      family_ = AF_INET6;
      data_.assign(plat::Buf(payload, sizeof(in6_pktinfo)), 0);
      return;
    }
    // The next header starts at an aligned offset: with 8-byte alignment, a length of 28 moves on
    // by 32.
    off += CMSG_ALIGN(h.cmsg_len);
  }
  family_ = 0;
  data_.clear();
}

void PktInfo::toMsg(msghdr& msg) const {
  unsigned char* base = static_cast<unsigned char*>(msg.msg_control);
  size_t dataOffset = CMSG_LEN(0);
  if (family_ == AF_INET6) {
    in6_pktinfo info;
    memset(&info, 0, sizeof(info));
    memcpy(&info.ipi6_addr, data_.data + offsetof(in6_pktinfo, ipi6_addr), kIpv6Bytes);
    // A link-local source means nothing without its interface. For other addresses the index stays
    // 0 and the system chooses the route.
    if (linkLocal6(data_.data + offsetof(in6_pktinfo, ipi6_addr)))
      info.ipi6_ifindex = interfaceIndex();
    memset(base, 0, size_t(controlSpace(AF_INET6)));
    writeHeader(base, CMSG_LEN(sizeof(info)), IPPROTO_IPV6, IPV6_PKTINFO);
    memcpy(base + dataOffset, &info, sizeof(info));
  } else if (family_ == AF_INET) {
    in_pktinfo info;
    memset(&info, 0, sizeof(info));
    // The fields change roles between receiving and sending: ipi_addr is where the packet was
    // addressed to, and on sending ipi_spec_dst sets the source address. The interface index stays
    // 0, leaving the route to the system.
    memcpy(&info.ipi_spec_dst, data_.data + offsetof(in_pktinfo, ipi_addr), sizeof(in_addr));
    memset(base, 0, size_t(controlSpace(AF_INET)));
    writeHeader(base, CMSG_LEN(sizeof(info)), IPPROTO_IP, IP_PKTINFO);
    memcpy(base + dataOffset, &info, sizeof(info));
  }
}

plat::Buf PktInfo::address() const {
  if (family_ == AF_INET)
    return plat::Buf(data_.data + offsetof(in_pktinfo, ipi_addr), sizeof(in_addr));
  if (family_ == AF_INET6)
    return plat::Buf(data_.data + offsetof(in6_pktinfo, ipi6_addr), kIpv6Bytes);
  plat::AssertionFail e("family_ == 2 || ((family_) == 10)", kFile, __LINE__);
  plat::failAssertion(e);
}

unsigned int PktInfo::interfaceIndex() const {
  if (family_ == AF_INET) {
    in_pktinfo info;
    memcpy(&info, data_.data, sizeof(info));
    return unsigned(info.ipi_ifindex);
  }
  if (family_ == AF_INET6) {
    in6_pktinfo info;
    memcpy(&info, data_.data, sizeof(info));
    return info.ipi6_ifindex;
  }
  return 0;
}

bool PktInfo::operator==(const PktInfo& other) const {
  if (family_ != other.family_) return false;
  // Two empty objects are equal. This has to come before address(), which fails its assertion when
  // there is no family.
  if (family_ == 0) return true;
  plat::Buf a = address(), b = other.address();
  return memcmp(a.data, b.data, size_t(a.size)) == 0 && interfaceIndex() == other.interfaceIndex();
}

}  // namespace io
