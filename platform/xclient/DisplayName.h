// A DISPLAY value read as Xlib (through XCB) reads it,
// "[protocol/]host:number[.screen]": one reading for the connection set up by
// hand and for the name of a display's own directory.
#ifndef XCLIENT_DISPLAYNAME_H
#define XCLIENT_DISPLAYNAME_H

#include <string>

namespace xclient {

class DisplayName {
public:
  enum class Transport {
    Invalid,      // not a display's name
    Local,        // the server's Unix socket: ":N", "unix:N", "unix/host:N"
    Tcp,          // "host:N", "tcp/host:N", "inet/host:N", "inet6/[::1]:N"
    Unreachable,  // well formed, but Xlib here reaches nothing by it: DECnet
                  // ("node::N"), another protocol, or TCP without a host
  };

  // The display number's upper bound: its TCP port must fit 16 bits.
  static const int kMaxNumber = 65535 - 6000;
  static const int kMaxScreen = 65535;

  explicit DisplayName(const char* name);

  Transport transport() const { return transport_; }
  bool valid() const { return transport_ != Transport::Invalid; }
  // As written: empty for ":N", brackets kept around an IPv6 address.
  const std::string& host() const { return host_; }
  int number() const { return number_; }
  int screen() const { return screen_; }

  // For Tcp: the host to look up (without the brackets), whether it is an IPv6
  // address that must not be looked up by name, the address family the protocol
  // asks for (AF_UNSPEC, AF_INET or AF_INET6) and the server's port.
  const std::string& address() const { return address_; }
  bool numericIpv6() const { return numericIpv6_; }
  int family() const { return family_; }
  int port() const;

private:
  Transport transport_ = Transport::Invalid;
  std::string host_, address_;
  int number_ = -1, screen_ = 0;
  int family_;
  bool numericIpv6_ = false;
};

}  // namespace xclient

#endif
