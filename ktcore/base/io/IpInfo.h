// One IPv4 or IPv6 socket address with its cached text forms, and a named
// list of such addresses.
#ifndef IO_IPINFO_H
#define IO_IPINFO_H

#include <sys/socket.h>

#include <vector>

#include "plat/MBuf.h"
#include "plat/String.h"

namespace io {

class PktInfo;

class IpInfo {
public:
  static const int kDefaultClearSize = 128;

  IpInfo() {}
  // The local (getsockname) or peer (getpeername) address of a socket.
  IpInfo(int fd, bool local);
  // A copy of a socket address; empty for a null pointer or a length <= 0.
  IpInfo(const sockaddr* address, int len);
  // Loopback or any address of the family, with the port.
  IpInfo(int port, bool loopback, int family);
  // A numeric host ("[...]" allowed); never looks a name up.
  IpInfo(const char* host, int port);
  // 4 or 16 address bytes.
  IpInfo(const plat::Buf& binAddr, int port);
  IpInfo(const PktInfo& pktInfo, int port);
  // Copies the address only; the target's texts are worked out again.
  IpInfo(const IpInfo& other);
  IpInfo(IpInfo&& other) noexcept;
  IpInfo& operator=(const IpInfo& other);
  IpInfo& operator=(IpInfo&& other) noexcept;

  int family() const;
  int port() const;
  plat::Buf addressBytes() const;
  bool isAny() const;
  bool isLoopback() const;
  bool isLinkLocal() const;
  bool operator==(const IpInfo& other) const;
  bool operator!=(const IpInfo& other) const { return !(*this == other); }
  bool sameAddress(const IpInfo& other) const;

  // Numeric host, IPv6 in brackets.
  const char* hostString();
  // host::port
  const char* toString();
  // "host::port (text)"; hostName replaces the numeric host when given.
  plat::String describe(const char* text, const char* hostName = nullptr);
  // len zero bytes, ready to receive an address.
  void clear(int len = kDefaultClearSize);

  const sockaddr* sockAddr() const { return reinterpret_cast<const sockaddr*>(addr_.data); }
  sockaddr* sockAddr() { return reinterpret_cast<sockaddr*>(addr_.data); }
  int length() const { return addr_.size; }
  // The socket address bytes, as the socket utilities take them.
  plat::Buf view() const { return addr_.view(); }

private:
  void assignBinary(const plat::Buf& binAddr, int port);
  void checkFamily() const;
  int wholeFamily() const;

  plat::MBuf<unsigned char> addr_;
  plat::String text_;
  plat::String hostText_;
};

class IpInfoList {
public:
  IpInfoList(const IpInfo& addr, const char* name);
  IpInfoList(const std::vector<IpInfo>& addrs, const char* name);

  // Some address of this list equals some address of other.
  bool intersects(const IpInfoList& other) const;

  const std::vector<IpInfo>& addrs() const { return addrs_; }
  const char* name() const { return name_.c_str(); }

private:
  std::vector<IpInfo> addrs_;
  plat::String name_;
};

}  // namespace io

#endif
