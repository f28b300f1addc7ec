/*
 * Creates, connects, accepts and duplicates descriptors that are closed on exec, and tunes their
 * buffers and DSCP marking. createSocket first runs the one-time process setup, which ignores a
 * default SIGPIPE and caps the soft descriptor limit; restoreProcessLimits undoes this. The try
 * functions report failure through their result and errno, while their counterparts throw. The
 * DSCP set by setDscp is shared state that applyDscp reads, so it affects only sockets marked
 * afterwards.
 */
#include "os/socketUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "plat/Exception.h"
#include "plat/LogSrc.h"

namespace os {

namespace {

plat::LogSrc socketLog("SocketUtil");

const rlim_t kMaxSoftFiles = 1024;
const socklen_t kAddrBufferSize = 128;
const int kDscpShift = 2;  // the DSCP sits above the two ECN bits

bool initialised = false;
struct rlimit savedLimit;
bool limitSaved = false;
// Zero or less leaves sockets unmarked.
int dscpValue = 0;
// Once true, dupNonInheritable goes straight to dup and sets the flag in a second step.
bool noDupFdCloexec = false;

int realGetOpt(int fd, int level, int name, void* value, socklen_t* len) {
  return getsockopt(fd, level, name, value, len);
}
int realSetOpt(int fd, int level, int name, const void* value, socklen_t len) {
  return setsockopt(fd, level, name, value, len);
}
// growSocketBuffer goes through this table; the other functions call getsockopt and setsockopt
// directly.
SocketOptionCalls optionCalls = {realGetOpt, realSetOpt};

void logSystemError(int level, const char* what, int err) {
  plat::SystemException e(what, err);
  socketLog.write(level, "%s", e.str());
}

// Closes fd without disturbing errno.
void closeKeepErrno(int fd) {
  int err = errno;
  close(fd);
  errno = err;
}

const sockaddr* sockAddr(const plat::Buf& address) {
  return reinterpret_cast<const sockaddr*>(address.data);
}

int addressFamily(const plat::Buf& address) {
  // The buffer must reach to the end of sa_family before that field is read; a shorter or null one
  // yields AF_UNSPEC.
  if (!address.data || address.size < int(offsetof(sockaddr, sa_family) + sizeof(sa_family_t)))
    return AF_UNSPEC;
  return sockAddr(address)->sa_family;
}

// Closes fd before throwing, so a caller must not close it again. errno is saved first because
// close may change it.
void setIntOption(int fd, int level, int name, int value, const char* what) {
  if (setsockopt(fd, level, name, &value, sizeof(value)) < 0) {
    int err = errno;
    close(fd);
    throw plat::SystemException(what, err);
  }
}

}  // namespace

void initSocketProcess() {
  if (initialised) return;
  struct sigaction current;
  // A handler the program has installed itself is left alone. SA_SIGINFO is tested first because
  // sa_handler holds the action only when that flag is clear.
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
      current.sa_handler == SIG_DFL) {
    struct sigaction ignore;
    memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
  }
  if (getrlimit(RLIMIT_NOFILE, &savedLimit) < 0) {
    logSystemError(plat::LogSrc::Error, "getrlimit(RLIMIT_NOFILE)", errno);
  } else {
    limitSaved = true;
    // A soft limit of 4096 drops to 1024, while 256 stays as it is. The hard limit is passed back
    // unchanged, which lets restoreProcessLimits raise the soft one again.
    if (savedLimit.rlim_cur == RLIM_INFINITY || savedLimit.rlim_cur > kMaxSoftFiles) {
      struct rlimit lowered = savedLimit;
      lowered.rlim_cur = kMaxSoftFiles;
      if (setrlimit(RLIMIT_NOFILE, &lowered) < 0)
        logSystemError(plat::LogSrc::Error, "setrlimit(RLIMIT_NOFILE)", errno);
    }
  }
  initialised = true;
}

// Returns -1 with errno set, whether socket or the flag change failed; in the second case the
// descriptor is already closed.
int createSocket(int domain, int type, int protocol) {
  initSocketProcess();
  int fd = socket(domain, type, protocol);
  if (fd < 0) return -1;
  if (!trySetInheritable(fd, false, true)) return -1;
  return fd;
}

// Changes only FD_CLOEXEC, keeps the other descriptor flags and skips the second fcntl if nothing
// would change. With closeOnFailure the descriptor is gone after a false result, yet errno still
// tells why fcntl failed.
bool trySetInheritable(int fd, bool inheritable, bool closeOnFailure) {
  int flags = fcntl(fd, F_GETFD);
  if (flags >= 0) {
    int wanted = inheritable ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC);
    if (wanted == flags || fcntl(fd, F_SETFD, wanted) >= 0) return true;
  }
  if (closeOnFailure) closeKeepErrno(fd);
  return false;
}

void setInheritable(int fd, bool inheritable, bool closeOnFailure) {
  if (!trySetInheritable(fd, inheritable, closeOnFailure))
    throw plat::SystemException("setInheritable", errno);
}

bool getInheritable(int fd) {
  int flags = fcntl(fd, F_GETFD);
  if (flags < 0) throw plat::SystemException("getInheritable", errno);
  return !(flags & FD_CLOEXEC);
}

void setBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) throw plat::SystemException("setBlocking", errno);
  int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  if (wanted != flags && fcntl(fd, F_SETFL, wanted) < 0)
    throw plat::SystemException("setBlocking", errno);
}

int dupNonInheritable(int fd) {
  if (!noDupFdCloexec) {
    // Copies and sets close-on-exec in one step, so no exec in another thread can come between the
    // two.
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0) return copy;
    int err = errno;
    if (err == EBADF) {
      copy = dup(fd);
      if (copy >= 0) {
        if (!trySetInheritable(copy, false, true))
          throw plat::SystemException("setInheritable", errno);
        noDupFdCloexec = true;
        return copy;
      }
      errno = err;
    }
    // EINVAL means that the system does not know this command. That is remembered, and the dup
    // path below takes over.
    if (err != EINVAL) throw plat::SystemException("fcntl(F_DUPFD_CLOEXEC)", err);
    noDupFdCloexec = true;
  }
  int copy = dup(fd);
  if (copy < 0) throw plat::SystemException("dup", errno);
  if (!trySetInheritable(copy, false, true)) throw plat::SystemException("setInheritable", errno);
  return copy;
}

bool tryDup2NonInheritable(int oldFd, int newFd) {
  // dup2 would accept equal descriptors and do nothing, and the flag change would then hit the
  // caller's own descriptor.
  if (oldFd == newFd) {
    errno = EINVAL;
    return false;
  }
  if (dup2(oldFd, newFd) < 0) return false;
  // If the flag cannot be set, newFd is closed; oldFd stays open in either case.
  return trySetInheritable(newFd, false, true);
}

void dup2NonInheritable(int oldFd, int newFd) {
  if (!tryDup2NonInheritable(oldFd, newFd)) throw plat::SystemException("dup2", errno);
}

namespace {

void makePairNonInheritable(int fds[2]) {
  // Neither call may close its descriptor, since both ends are closed together below, once each.
  if (!trySetInheritable(fds[0], false, false) || !trySetInheritable(fds[1], false, false)) {
    int err = errno;
    close(fds[0]);
    close(fds[1]);
    throw plat::SystemException("setInheritable", err);
  }
}

}  // namespace

void createPipe(int fds[2]) {
  if (pipe(fds) < 0) throw plat::SystemException("pipe", errno);
  makePairNonInheritable(fds);
}

void createSocketPair(int fds[2]) {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) < 0)
    throw plat::SystemException("socketpair", errno);
  makePairNonInheritable(fds);
}

// Options go on before bind because address and port reuse are decided there. A failed IPV6_V6ONLY
// is only logged, whereas failures of the reuse options throw. Stream listeners are not marked
// with the DSCP here; acceptSocket marks the accepted connections.
int bindSocket(const plat::Buf& address, int type, bool reusePort) {
  int family = addressFamily(address);
  int fd = createSocket(family, type, 0);
  if (fd < 0) throw plat::SystemException("socket", errno);
  if (type == SOCK_STREAM) setIntOption(fd, SOL_SOCKET, SO_REUSEADDR, 1, "setsockopt");
  if (reusePort) setIntOption(fd, SOL_SOCKET, SO_REUSEPORT, 1, "setsockopt");
  if (family == AF_INET6) {
    int on = 1;
    if (setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on)) < 0)
      logSystemError(plat::LogSrc::Debug, "setsockopt(IPV6_V6ONLY)", errno);
  }
  if (bind(fd, sockAddr(address), socklen_t(address.size)) < 0) {
    int err = errno;
    close(fd);
    throw plat::SystemException("bind", err);
  }
  if (type == SOCK_DGRAM) applyDscp(fd);
  return fd;
}

int connectSocket(const plat::Buf& address, int type, bool blocking) {
  int fd = createSocket(addressFamily(address), type, 0);
  if (fd < 0) throw plat::SystemException("socket", errno);
  try {
    // Must precede the connect, which then returns at once with EINPROGRESS. connectRetry accepts
    // that, so the returned descriptor may still be connecting.
    if (!blocking) setBlocking(fd, false);
    connectRetry(fd, address, type);
  } catch (...) {
    close(fd);
    throw;
  }
  return fd;
}

void connectRetry(int fd, const plat::Buf& address, int type) {
  int rc;
  do {
    rc = connect(fd, sockAddr(address), socklen_t(address.size));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0 && errno != EINPROGRESS) throw plat::SystemException("connect", errno);
  // Stream sockets leave here unmarked; applyDscp has to be called for them separately.
  if (type != SOCK_STREAM) applyDscp(fd);
}

int acceptSocket(int listenFd) {
  unsigned char addr[kAddrBufferSize];
  int fd;
  do {
    // accept overwrites the length, so it is set afresh for every try.
    socklen_t len = kAddrBufferSize;
    fd = accept(listenFd, reinterpret_cast<sockaddr*>(addr), &len);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Nothing is waiting, or the peer left before being accepted. The listener is still usable, so
    // -1 is returned instead of an exception.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) return -1;
    throw plat::SystemException("accept", errno);
  }
  if (!trySetInheritable(fd, false, true)) throw plat::SystemException("setInheritable", errno);
  applyDscp(fd);
  return fd;
}

// Grows a buffer, never asking for less than it has, and returns the size in force. With 500000
// now and 1000000 wanted, repeated ENOBUFS leads to tries of 800000, 640000 and 512000; the next
// step, 409600, is below the current size, so 500000 is returned.
int growSocketBuffer(int fd, int wanted, int option, const char* optionName) {
  int current = 0;
  socklen_t len = sizeof(current);
  if (optionCalls.get(fd, SOL_SOCKET, option, &current, &len) < 0)
    throw plat::SystemExceptionFmt("getsockopt(%s)", errno, optionName);
  if (current >= wanted || current <= 0) return current;
  for (;;) {
    if (optionCalls.set(fd, SOL_SOCKET, option, &wanted, sizeof(wanted)) == 0) {
      int now = 0;
      len = sizeof(now);
      if (optionCalls.get(fd, SOL_SOCKET, option, &now, &len) < 0)
        throw plat::SystemExceptionFmt("getsockopt(%s)", errno, optionName);
      // Read back, since the system may grant a size other than the one asked for.
      return now;
    }
    if (errno != ENOMEM && errno != ENOBUFS)
      throw plat::SystemExceptionFmt("setsockopt(%s)", errno, optionName);
    // Dividing first keeps the product from overflowing for large sizes.
    wanted = (wanted / 5) * 4;
    if (wanted <= current) return current;
  }
}

void growReceiveBuffer(int fd, int wanted) {
  int size = growSocketBuffer(fd, wanted, SO_RCVBUF, "SO_RCVBUF");
  socketLog.debug("Using receive buffer size of %d KiB", size / 1024);
}

void growSendBuffer(int fd, int wanted) {
  int size = growSocketBuffer(fd, wanted, SO_SNDBUF, "SO_SNDBUF");
  socketLog.debug("Using send buffer size of %d KiB", size / 1024);
}

void setDscp(int dscp) { dscpValue = dscp; }

// Marking is best effort: failures never reach the caller as exceptions. The family comes from the
// socket itself, and one that is neither IPv4 nor IPv6 is left alone.
void applyDscp(int fd) {
  if (dscpValue <= 0) return;
  unsigned char addr[kAddrBufferSize];
  socklen_t len = kAddrBufferSize;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(addr), &len) < 0) return;
  // A DSCP of 46 becomes 184, leaving the two low bits zero.
  int tclass = dscpValue << kDscpShift;
  int rc;
  switch (reinterpret_cast<sockaddr*>(addr)->sa_family) {
    case AF_INET:
      rc = setsockopt(fd, IPPROTO_IP, IP_TOS, &tclass, sizeof(tclass));
      break;
    case AF_INET6:
      rc = setsockopt(fd, IPPROTO_IPV6, IPV6_TCLASS, &tclass, sizeof(tclass));
      break;
    default:
      return;
  }
  if (rc < 0) {
    int err = errno;
    char text[plat::Exception::kTextSize];
    if (!plat::getErrorText(err, text, sizeof(text))) text[0] = '\0';
    socketLog.debug("setsockopt(DSCP, %d): %s (%d)", dscpValue, text, err);
  }
}

void applyDscpIfOpen(int fd) {
  if (fd >= 0) applyDscp(fd);
}

void restoreProcessLimits(bool restoreLimit) {
  // An ignored SIGPIPE survives exec, so a program started without this reset would inherit it.
  signal(SIGPIPE, SIG_DFL);
  if (restoreLimit && limitSaved) {
    struct rlimit now;
    if (getrlimit(RLIMIT_NOFILE, &now) == 0) {
      // Puts back only the soft value, on top of the hard limit in force now. The initialised flag
      // stays set, so a later initSocketProcess does not lower the limit again.
      now.rlim_cur = savedLimit.rlim_cur;
      setrlimit(RLIMIT_NOFILE, &now);
    }
  }
}

bool isIpv6(int, int family) { return family == AF_INET6; }

int closeDescriptor(int fd) { return close(fd); }

// Returns the replaced table so that the caller can put it back.
SocketOptionCalls setSocketOptionCalls(SocketOptionCalls calls) {
  SocketOptionCalls previous = optionCalls;
  optionCalls = calls;
  return previous;
}

}  // namespace os
