// The text form of a network peer: a host, optionally followed by ":port",
// "::port" or, with a display range, ":display" (default port + number).
// IPv6 addresses are written in square brackets.
#ifndef IO_ENDPOINTNAME_H
#define IO_ENDPOINTNAME_H

#include "plat/String.h"

namespace io {

// "[host]" when host holds ':' and is not bracketed yet; null gives null.
plat::String addBrackets(const char* host);
// The text inside the brackets of "[...]"; other hosts unchanged.
// Throws EndpointInvalid for "[" without a final "]".
plat::String stripBrackets(const char* host);

// Splits text into host (as written, brackets kept; "localhost" when empty)
// and, when port is given, the port (1 to 65535). defaultPort < 0: none.
// Throws EndpointInvalid.
void parseEndpoint(const char* text, plat::String* host, int* port, int defaultPort = -1,
                   int displayRange = 0);
plat::String formatEndpoint(const char* host, int port, int defaultPort, int displayRange);
// Host (bracketed when IPv6) and ":port" unless it is the default one.
plat::String canonicalEndpoint(const char* text, int defaultPort);

}  // namespace io

#endif
