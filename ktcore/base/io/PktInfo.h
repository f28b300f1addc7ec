// Packet information of a datagram socket: on which address and interface a
// packet arrived, and from which address a reply is sent.
#ifndef IO_PKTINFO_H
#define IO_PKTINFO_H

#include <sys/socket.h>

#include "plat/MBuf.h"

namespace io {

class PktInfo {
public:
  PktInfo() : family_(0) {}

  static bool isEnabled(int fd, int family);
  static void setEnabled(int fd, int family, bool on);
  // Control-buffer bytes one packet-information message needs.
  static int controlSpace(int family);

  // Reads the packet information of a received message (family 0: none).
  void fromMsg(const msghdr& msg);
  // Writes one control message into msg's control buffer, which must hold
  // controlSpace(family()) bytes; the caller sets the control length.
  void toMsg(msghdr& msg) const;

  int family() const { return family_; }
  // The 4-byte destination (IPv4) or 16-byte (IPv6) address.
  plat::Buf address() const;
  unsigned int interfaceIndex() const;
  bool operator==(const PktInfo& other) const;

private:
  int family_;
  plat::MBuf<unsigned char> data_;
};

}  // namespace io

#endif
