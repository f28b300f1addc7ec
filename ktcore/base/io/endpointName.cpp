/*
 * Converts between the text form of a network peer and its host and port. parseEndpoint finds the
 * end of the host, reads the number after it and checks the range, while formatEndpoint writes the
 * shortest form that parses back under the same default port and display range. canonicalEndpoint
 * chains the two. Malformed text is reported by raising EndpointInvalid with a catalogue key.
 */
#include "io/endpointName.h"

#include <cstring>

#include "io/EndpointInvalid.h"
#include "io/ioTranslations.h"
#include "plat/DString.h"
#include "plat/num.h"

namespace io {

namespace {

// First in the unit: the catalogue registers before the objects below.
TranslationsInit ioTranslationsInit;

const int kMaxPort = 65535;

const char* kEmpty = "io_error_endpoint_empty";
const char* kBracket = "io_error_endpoint_bracket";
const char* kGeneral = "io_error_endpoint_general";
const char* kBadPort = "io_error_endpoint_badport";

// An unbracketed host ends at its first colon, so "fe80::1" is host "fe80" with port 1.
const char* findHostEnd(const char* text) {
  if (*text == '[') {
    const char* close = strchr(text, ']');
    if (!close) EndpointInvalid::raise(kBracket);
    if (close == text + 1) EndpointInvalid::raise(kEmpty);
    return close + 1;
  }
  const char* colon = strchr(text, ':');
  return colon ? colon : text + strlen(text);
}

// The number after ":" or "::", under the display rule for a single colon.
int readPort(const char* p, bool doubleColon, int defaultPort, int displayRange) {
  const char* pos = p;
  int n = 0;
  // parseInt must consume the whole text, so "5x" is refused.
  if (!plat::parseInt(&n, &pos, 10) || *pos != '\0') EndpointInvalid::raise(kBadPort);
  // With default port 400 and range 100, ":1" gives 401, ":100" is outside the range and stays
  // 100, and "::1" stays 1.
  bool display = !doubleColon && defaultPort >= 0 && displayRange > 0 && n >= 0 && n < displayRange;
  return display ? defaultPort + n : n;
}

// The range must not be empty, as its first character is read. In "[a[b]" the text between the
// outer brackets is "a[b", which is refused.
void checkHostChars(const char* begin, const char* end) {
  bool bracketed = *begin == '[';
  const char* from = bracketed ? begin + 1 : begin;
  const char* to = bracketed ? end - 1 : end;  // the closing bracket
  for (const char* c = from; c < to; c++)
    if (*c == '[' || *c == ']') EndpointInvalid::raise(kGeneral);
}

}  // namespace

plat::String addBrackets(const char* host) {
  if (!host) return plat::String();
  if (strchr(host, ':') && host[0] != '[') return plat::DString::format("[%s]", host);
  return plat::String(host);
}

plat::String stripBrackets(const char* host) {
  if (!host || host[0] != '[') return plat::String(host);
  size_t len = strlen(host);
  if (len < 2 || host[len - 1] != ']') EndpointInvalid::raise(kBracket);
  return plat::String(host + 1, int(len - 2));
}

void parseEndpoint(const char* text, plat::String* host, int* port, int defaultPort,
                   int displayRange) {
  // Cleared first, so that a failed parse leaves the host null and not its old value.
  host->adopt(nullptr);
  if (!text) text = "";
  if (defaultPort < 0 && *text == '\0') EndpointInvalid::raise(kEmpty);

  const char* hostEnd = findHostEnd(text);
  if (*hostEnd != '\0' && *hostEnd != ':') EndpointInvalid::raise(kGeneral);

  bool written = false;
  int value = defaultPort;
  if (*hostEnd == ':') {
    const char* p = hostEnd + 1;
    bool doubleColon = *p == ':';
    if (doubleColon) p++;
    // A colon without a number, as in "host:", leaves the default port in force.
    if (*p != '\0') {
      int n = readPort(p, doubleColon, defaultPort, displayRange);
      if (!port) EndpointInvalid::raise(kBadPort);
      value = n;
      written = true;
    }
  }
  if (port) {
    // A caller that asks for a port must get one from the text or from the default.
    if (!written && defaultPort < 0) EndpointInvalid::raise(kBadPort);
    if (value < 1 || value > kMaxPort) EndpointInvalid::raise(kBadPort);
  }

  if (hostEnd == text) {
    host->assign("localhost");
  } else {
    checkHostChars(text, hostEnd);
    *host = plat::String(text, int(hostEnd - text));
  }
  // Set last, so a failed parse leaves the caller's port untouched.
  if (port) *port = value;
}

plat::String formatEndpoint(const char* host, int port, int defaultPort, int displayRange) {
  plat::String bracketed = addBrackets(host);
  plat::DString out;
  out.append(bracketed.c_str());
  if (port == defaultPort) {
    // nothing: the default port is implied
  } else if (displayRange != 0) {
    // With default port 400 and range 100, 401 becomes ":1". Port 50 needs "::50", because ":50"
    // would be read back as 450.
    if (defaultPort <= port && port < defaultPort + displayRange)
      out.appendf(":%d", port - defaultPort);
    else
      out.appendf("::%d", port);
  } else {
    out.appendf(":%d", port);
  }
  if (!out.get()) out.append("");
  return out.takeString();
}

plat::String canonicalEndpoint(const char* text, int defaultPort) {
  plat::String host;
  int port = 0;
  parseEndpoint(text, &host, &port, defaultPort, 0);
  // formatEndpoint puts brackets back only around a host with a colon, so "[abc]" becomes "abc"
  // and "[::1]" keeps its form.
  plat::String bare = stripBrackets(host.c_str());
  return formatEndpoint(bare.c_str(), port, defaultPort, 0);
}

}  // namespace io
