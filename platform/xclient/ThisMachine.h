// Whether a host name or address names the machine this process runs on, as a
// display's host does when the display is reached over TCP from here.
#ifndef XCLIENT_THISMACHINE_H
#define XCLIENT_THISMACHINE_H

#include <string>

struct sockaddr;

namespace xclient {

// An IPv4 or IPv6 loopback address (an IPv4 one written as IPv6 too).
bool loopbackAddress(const sockaddr* address);

// True for "localhost", this machine's own name (in any case), and a name or
// address whose every address is a loopback one or one of this machine's
// interfaces. A name that does not resolve names another machine. Looks the
// name up (it may wait on the resolver) unless it is one of the first two.
bool namesThisMachine(const std::string& host);

}  // namespace xclient

#endif
