// Socket and descriptor utilities: close-on-exec creation, blocking mode,
// binding, connecting, accepting, buffer sizes, traffic class and the
// one-time process set-up that every socket operation makes first.
#ifndef OS_SOCKETUTIL_H
#define OS_SOCKETUTIL_H

#include <sys/socket.h>

#include "plat/MBuf.h"

namespace os {

// Once per process: SIGPIPE ignored unless the program installed a handler,
// and a soft descriptor limit above 1024 lowered to 1024. Failures are logged.
void initSocketProcess();

// socket() made close-on-exec; -1 with errno on failure.
int createSocket(int domain, int type, int protocol);

// Sets or clears FD_CLOEXEC alone; on failure closes fd when asked (errno kept).
bool trySetInheritable(int fd, bool inheritable, bool closeOnFailure);
void setInheritable(int fd, bool inheritable, bool closeOnFailure);
bool getInheritable(int fd);
// Sets or clears O_NONBLOCK alone; the other status flags are kept.
void setBlocking(int fd, bool blocking);

int dupNonInheritable(int fd);
bool tryDup2NonInheritable(int oldFd, int newFd);
void dup2NonInheritable(int oldFd, int newFd);
void createPipe(int fds[2]);
void createSocketPair(int fds[2]);

// The address is a socket address as the system takes it (io::IpInfo::addr).
int bindSocket(const plat::Buf& address, int type, bool reusePort);
int connectSocket(const plat::Buf& address, int type, bool blocking);
void connectRetry(int fd, const plat::Buf& address, int type);
// -1 when no connection is waiting (EAGAIN) or it was aborted.
int acceptSocket(int listenFd);

void growReceiveBuffer(int fd, int wanted);
void growSendBuffer(int fd, int wanted);
// Raises the buffer option towards wanted, stepping down by a fifth while
// the system refuses for lack of memory; returns the size in force.
int growSocketBuffer(int fd, int wanted, int option, const char* optionName);

void setDscp(int dscp);
void applyDscp(int fd);
void applyDscpIfOpen(int fd);

// For a child about to run another program.
void restoreProcessLimits(bool restoreLimit);

bool isIpv6(int fd, int family);
int closeDescriptor(int fd);

// Test seam: the option calls of growSocketBuffer.
struct SocketOptionCalls {
  int (*get)(int fd, int level, int name, void* value, socklen_t* len);
  int (*set)(int fd, int level, int name, const void* value, socklen_t len);
};
// Returns the calls it replaces.
SocketOptionCalls setSocketOptionCalls(SocketOptionCalls calls);

}  // namespace os

#endif
