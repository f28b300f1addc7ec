#include "xclient/DisplayName.h"

#include <sys/socket.h>

#include <cstring>

namespace {

using Transport = xclient::DisplayName::Transport;

const int kTcpBasePort = 6000;
const char kUnix[] = "unix";
const char kTcp[] = "tcp", kInet[] = "inet", kInet6[] = "inet6";

// Decimal digits only (XCB's strtoul would also take a sign or blanks), at
// most max; -1 otherwise.
int decimal(const std::string& text, int max) {
  if (text.empty()) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    if (value > max) return -1;
  }
  return int(value);
}

}  // namespace

namespace xclient {

DisplayName::DisplayName(const char* name) : family_(AF_UNSPEC) {
  if (!name) return;
  std::string rest = name;
  // The protocol ends at the last slash: a path's slashes make one too.
  const size_t slash = rest.rfind('/');
  const bool hasProtocol = slash != std::string::npos;
  const std::string protocol = hasProtocol ? rest.substr(0, slash) : "";
  if (hasProtocol) rest.erase(0, slash + 1);
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos) return;
  const std::string host = rest.substr(0, colon);
  const std::string display = rest.substr(colon + 1);
  const size_t dot = display.find('.');
  const int number = decimal(display.substr(0, dot), kMaxNumber);
  const int screen = dot == std::string::npos ? 0 : decimal(display.substr(dot + 1), kMaxScreen);
  if (number < 0 || screen < 0) return;
  host_ = host;
  number_ = number;
  screen_ = screen;

  const bool unixHost = host.empty() || host == kUnix;
  if (protocol == kUnix || (!hasProtocol && unixHost)) {
    transport_ = Transport::Local;
    return;
  }
  // DECnet's node names end in a colon; a TCP protocol needs a host.
  const bool tcpProtocol =
      !hasProtocol || protocol == kTcp || protocol == kInet || protocol == kInet6;
  if (!tcpProtocol || unixHost || host.back() == ':') {
    transport_ = Transport::Unreachable;
    return;
  }
  transport_ = Transport::Tcp;
  address_ = host;
  if (protocol == kInet) family_ = AF_INET;
  if (protocol == kInet6) family_ = AF_INET6;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    address_ = host.substr(1, host.size() - 2);
    numericIpv6_ = true;
    family_ = AF_INET6;
  }
}

int DisplayName::port() const { return kTcpBasePort + number_; }

}  // namespace xclient
