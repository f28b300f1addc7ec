/*
 * Speaks the opening of the X protocol over a socket of its own: connect reaches the display by
 * Unix socket or TCP, finds a cookie, sends the setup request and reads the answer to its end.
 * Each wait gets a fresh silence limit, so a slow server that keeps sending is not given up. The
 * descriptor is kept in fd_ after an Opened try and closed after the others.
 */
#include "xclient/XDisplaySetup.h"

#include <X11/X.h>
#include <X11/Xauth.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "xclient/Clock.h"
#include "xclient/DisplayName.h"
#include "xclient/ThisMachine.h"
#include "xclient/WaitReady.h"

namespace {

using xclient::DisplayTry;

const char kSocketPath[] = "/tmp/.X11-unix/X";
const char kCookie[] = "MIT-MAGIC-COOKIE-1";
const uint16_t kProtocolMajor = 11, kProtocolMinor = 0;
// The answer's fixed part in bytes; its length field counts 4-byte units.
const size_t kAnswerHead = 8, kUnit = 4;
const unsigned char kSetupSuccess = 1;

double silentUntil(int silentForMs) { return xclient::nowMs() + silentForMs; }

// A local server listens in the abstract namespace and at its socket file.
int connectLocal(int number, bool abstract) {
  const std::string path = kSocketPath + std::to_string(number);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  // An abstract name starts with a null byte, so the path moves up by one. The length must be
  // exact, as trailing zeros would belong to an abstract name: for display 0 it counts 1 + 17
  // bytes after the family.
  const size_t skip = abstract ? 1 : 0;
  if (path.size() + skip >= sizeof addr.sun_path) return -1;
  memcpy(addr.sun_path + skip, path.data(), path.size());
  const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + skip + path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A host that does not answer its connection is silent too.
int connectTcp(const xclient::DisplayName& name, int silentForMs, bool* silent) {
  addrinfo hints = {};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_family = name.family();
  // A numeric address is parsed as it stands, without a lookup.
  if (name.numericIpv6()) hints.ai_flags |= AI_NUMERICHOST;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(name.port());
  if (getaddrinfo(name.address().c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    // Non-blocking, so that connect returns with EINPROGRESS and the wait for it can be bounded.
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    int error = errno;
    if (error == EINPROGRESS) {
      // Silence ends the walk over the addresses, while a refusal below goes on to the next one.
      if (!xclient::waitReady(fd, POLLOUT, silentUntil(silentForMs))) {
        *silent = true;
        ::close(fd);
        fd = -1;
        break;
      }
      socklen_t size = sizeof error;
      // A failed connection polls as ready too; SO_ERROR tells the two apart, with 0 for
      // connected.
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
      if (error == 0) break;
    }
    ::close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  return fd;
}

// The cookie for the display as Xlib picks it: by the family and address of the
// peer, a local or loopback one by this host's name.
Xauth* findCookie(int fd, int display) {
  const std::string number = std::to_string(display);
  unsigned family = FamilyLocal;
  const char* address = nullptr;
  unsigned length = 0;
  sockaddr_storage peer = {};
  socklen_t size = sizeof peer;
  // A Unix peer is no loopback address but matches neither family below, so it keeps FamilyLocal,
  // as does a peer that cannot be read.
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
      !xclient::loopbackAddress(reinterpret_cast<const sockaddr*>(&peer))) {
    if (peer.ss_family == AF_INET) {
      const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(&peer);
      family = FamilyInternet;
      address = reinterpret_cast<const char*>(&in->sin_addr);
      length = sizeof in->sin_addr;
    } else if (peer.ss_family == AF_INET6) {
      const sockaddr_in6* in6 = reinterpret_cast<const sockaddr_in6*>(&peer);
      family = FamilyInternet6;
      address = reinterpret_cast<const char*>(&in6->sin6_addr);
      length = sizeof in6->sin6_addr;
    }
  }
  char host[256] = {};
  if (family == FamilyLocal) {
    if (gethostname(host, sizeof host - 1) != 0) return nullptr;
    address = host;
    length = unsigned(strlen(host));
  }
  char* types[] = {const_cast<char*>(kCookie)};
  // The length leaves out the terminating null: 18 for this name.
  const int typeLengths[] = {int(sizeof kCookie - 1)};
  return XauGetBestAuthByAddr(family, length, address, unsigned(number.size()), number.c_str(), 1,
                              types, typeLengths);
}

void append(std::vector<unsigned char>& out, uint16_t value) {
  unsigned char bytes[sizeof value];
  memcpy(bytes, &value, sizeof value);
  out.insert(out.end(), bytes, bytes + sizeof value);
}

void appendPadded(std::vector<unsigned char>& out, const char* data, size_t size) {
  out.insert(out.end(), data, data + size);
  // Zeros up to a multiple of 4: 18 bytes get (4 - 2) % 4 = 2 more. The outer modulo keeps a size
  // of 16 from gaining 4.
  out.resize(out.size() + (kUnit - size % kUnit) % kUnit);
}

// In this host's byte order, which the first byte names.
std::vector<unsigned char> setupRequest(const Xauth* cookie) {
  // The first byte in memory of a 16-bit 1 is 1 on a little-endian host, which gives 'l', and 0 on
  // a big-endian one, which gives 'B'.
  const uint16_t one = 1;
  unsigned char first;
  memcpy(&first, &one, 1);
  std::vector<unsigned char> out = {first == 1 ? (unsigned char)'l' : (unsigned char)'B', 0};
  append(out, kProtocolMajor);
  append(out, kProtocolMinor);
  append(out, cookie ? cookie->name_length : 0);
  append(out, cookie ? cookie->data_length : 0);
  // Unused bytes that fill the fixed part to 12: two single bytes and five 16-bit values. The
  // cookie's name and data follow at a 4-byte boundary.
  append(out, 0);
  if (cookie) {
    appendPadded(out, cookie->name, cookie->name_length);
    appendPadded(out, cookie->data, cookie->data_length);
  }
  return out;
}

bool sendAll(int fd, const std::vector<unsigned char>& bytes, int silentForMs) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // May take only some of the bytes, hence the loop. Without MSG_NOSIGNAL, a server that has
    // closed the connection would raise SIGPIPE, which by default ends the process.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!xclient::waitReady(fd, POLLOUT, silentUntil(silentForMs))) return false;
    } else {
      return false;
    }
  }
  return true;
}

// size bytes into out (null: read and dropped); the silence counts from the
// last byte.
DisplayTry receive(int fd, unsigned char* out, size_t size, int silentForMs) {
  unsigned char dropped[4096];
  while (size > 0) {
    if (!xclient::waitReady(fd, POLLIN, silentUntil(silentForMs))) return DisplayTry::GivenUp;
    unsigned char* into = out ? out : dropped;
    // Dropped bytes go through the buffer at most 4096 at a time, so the length the server
    // announces sets no buffer size.
    const size_t want = out ? size : std::min(size, sizeof dropped);
    const ssize_t n = recv(fd, into, want, 0);
    if (n > 0) {
      size -= size_t(n);
      if (out) out += n;
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      // The connection ended or failed before size bytes had come, so the caller may try again.
      return DisplayTry::Refused;
    }
  }
  // Reached without a wait when size is 0, as for an answer that has nothing after its head.
  return DisplayTry::Opened;
}

}  // namespace

namespace xclient {

XDisplaySetup::~XDisplaySetup() { close(); }

void XDisplaySetup::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool XDisplaySetup::understands(const char* name) {
  const DisplayName::Transport transport = DisplayName(name).transport();
  return transport == DisplayName::Transport::Local || transport == DisplayName::Transport::Tcp;
}

DisplayTry XDisplaySetup::connect(const char* name) {
  // A connection held from an earlier call goes first, or its descriptor would be lost when fd_ is
  // set.
  close();
  const DisplayName display(name);
  if (!understands(name)) return DisplayTry::Refused;
  if (display.transport() == DisplayName::Transport::Local) {
    fd_ = connectLocal(display.number(), true);
    if (fd_ < 0) fd_ = connectLocal(display.number(), false);
  } else {
    bool silent = false;
    fd_ = connectTcp(display, silentForMs_, &silent);
    // connectTcp has closed its socket by now, so fd_ is -1 and there is nothing to close.
    if (silent) return DisplayTry::GivenUp;
  }
  if (fd_ < 0) return DisplayTry::Refused;
  // connectLocal leaves its socket blocking. From here send and recv must return EAGAIN, so that
  // the waiting is done in waitReady with its limit.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  Xauth* cookie = findCookie(fd_, display.number());
  const bool sent = sendAll(fd_, setupRequest(cookie), silentForMs_);
  // setupRequest copied the name and data, so the cookie is freed whether or not the sending
  // worked.
  if (cookie) XauDisposeAuth(cookie);
  if (!sent) {
    close();
    return DisplayTry::Refused;
  }
  unsigned char head[kAnswerHead];
  DisplayTry result = receive(fd_, head, sizeof head, silentForMs_);
  if (result == DisplayTry::Opened) {
    uint16_t units;
    // The length is in the last two bytes of the head, in this host's byte order because the
    // request named it. A value of 100 means 400 more bytes.
    memcpy(&units, head + kAnswerHead - sizeof units, sizeof units);
    result = receive(fd_, nullptr, units * kUnit, silentForMs_);
    // An answer that is no success is read to its end too before it counts as Refused.
    if (result == DisplayTry::Opened && head[0] != kSetupSuccess) result = DisplayTry::Refused;
  }
  if (result != DisplayTry::Opened) close();
  return result;
}

}  // namespace xclient
