/*
 * Tests the os descriptor and socket helpers with real pipes and loopback sockets, and the size
 * steps of growSocketBuffer with option calls answered by FakeOptions. Loopback tests bind port 0,
 * read the chosen port with boundPort and use it for the second socket, so no port number is
 * fixed. The descriptor limit belongs to the whole process, so its test runs in child processes.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "os/socketUtil.h"
#include "plat/Exception.h"

namespace {

// Fills the caller's sa, so the address outlives this call, and describes it as a Buf. Port 0 lets
// the system choose a free port.
plat::Buf loopback4(sockaddr_in* sa, int port) {
  memset(sa, 0, sizeof(*sa));
  sa->sin_family = AF_INET;
  sa->sin_port = htons(uint16_t(port));
  sa->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return plat::Buf(sa, sizeof(*sa));
}

// Reads the port as IPv4, so fd must be an AF_INET socket.
int boundPort(int fd) {
  sockaddr_storage ss;
  socklen_t len = sizeof(ss);
  getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
  return ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
}

TEST(SocketUtil, SetBlockingChangesOnlyNonBlocking) {
  int fds[2];
  os::createPipe(fds);
  // O_APPEND is there to show that setBlocking keeps the other status flags.
  ASSERT_EQ(0, fcntl(fds[1], F_SETFL, O_APPEND));
  os::setBlocking(fds[1], false);
  EXPECT_EQ(O_APPEND | O_NONBLOCK, fcntl(fds[1], F_GETFL) & (O_APPEND | O_NONBLOCK));
  os::setBlocking(fds[1], true);
  EXPECT_EQ(O_APPEND, fcntl(fds[1], F_GETFL) & (O_APPEND | O_NONBLOCK));
  close(fds[0]);
  close(fds[1]);
}

TEST(SocketUtil, NewDescriptorsAreCloseOnExec) {
  int pipeFds[2], pairFds[2];
  os::createPipe(pipeFds);
  os::createSocketPair(pairFds);
  int sock = os::createSocket(AF_INET, SOCK_STREAM, 0);
  int dup = os::dupNonInheritable(pipeFds[0]);
  for (int fd : {pipeFds[0], pipeFds[1], pairFds[0], pairFds[1], sock, dup}) {
    EXPECT_FALSE(os::getInheritable(fd)) << fd;
    os::closeDescriptor(fd);
  }
}

TEST(SocketUtil, InheritableFlagRoundTrips) {
  int fds[2];
  os::createPipe(fds);
  os::setInheritable(fds[0], true, false);
  EXPECT_TRUE(os::getInheritable(fds[0]));
  os::setInheritable(fds[0], false, false);
  EXPECT_FALSE(os::getInheritable(fds[0]));
  close(fds[0]);
  close(fds[1]);
  // On a closed descriptor the try form returns false and leaves the reason in errno instead of
  // throwing.
  EXPECT_FALSE(os::trySetInheritable(fds[0], true, false));
  EXPECT_EQ(EBADF, errno);
}

TEST(SocketUtil, Dup2) {
  int fds[2];
  os::createPipe(fds);
  // A descriptor duplicated onto itself is refused, as dup3 does; plain dup2 would succeed and
  // change nothing.
  EXPECT_FALSE(os::tryDup2NonInheritable(fds[0], fds[0]));
  EXPECT_EQ(EINVAL, errno);
  int target = os::dupNonInheritable(fds[1]);
  // The target starts out inheritable, so the check below shows that the duplication itself clears
  // this.
  os::setInheritable(target, true, false);
  os::dup2NonInheritable(fds[0], target);
  EXPECT_FALSE(os::getInheritable(target));
  for (int fd : {fds[0], fds[1], target}) close(fd);
  try {
    os::dup2NonInheritable(fds[0], target);
    FAIL();
  } catch (plat::SystemException& e) {
    EXPECT_EQ(EBADF, e.err);
    EXPECT_EQ(0, strncmp(e.str(), "dup2: ", 6)) << e.str();
  }
}

TEST(SocketUtil, LoopbackConnectAcceptAndNoPendingConnection) {
  sockaddr_in sa;
  int listener = os::bindSocket(loopback4(&sa, 0), SOCK_STREAM, false);
  ASSERT_EQ(0, listen(listener, 1));
  // With nobody waiting, a blocking accept would hang the test; this one gives -1 at once.
  os::setBlocking(listener, false);
  EXPECT_EQ(-1, os::acceptSocket(listener));
  int client = os::connectSocket(loopback4(&sa, boundPort(listener)), SOCK_STREAM, true);
  fd_set set;
  FD_ZERO(&set);
  FD_SET(listener, &set);
  // As the listener does not block, select waits for the connection to arrive before it is
  // accepted.
  ASSERT_EQ(1, select(listener + 1, &set, nullptr, nullptr, nullptr));
  int served = os::acceptSocket(listener);
  ASSERT_GE(served, 0);
  EXPECT_FALSE(os::getInheritable(served));
  EXPECT_EQ(1, write(client, "x", 1));
  char c = 0;
  EXPECT_EQ(1, read(served, &c, 1));
  EXPECT_EQ('x', c);
  for (int fd : {listener, client, served}) close(fd);
}

TEST(SocketUtil, Ipv6LoopbackBindsV6Only) {
  sockaddr_in6 sa;
  memset(&sa, 0, sizeof(sa));
  sa.sin6_family = AF_INET6;
  sa.sin6_addr = in6addr_loopback;
  int fd;
  try {
    fd = os::bindSocket(plat::Buf(&sa, sizeof(sa)), SOCK_STREAM, true);
  } catch (plat::SystemException& e) {
    GTEST_SKIP() << "no IPv6 loopback here: " << e.str();
  }
  int on = 0;
  socklen_t len = sizeof(on);
  getsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, &len);
  EXPECT_EQ(1, on);
  getsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, &len);
  EXPECT_EQ(1, on);
  close(fd);
}

TEST(SocketUtil, FailuresNameTheOperation) {
  sockaddr_in sa;
  // This socket keeps its port taken until the end, so the second bind to it has to fail.
  int first = os::bindSocket(loopback4(&sa, 0), SOCK_DGRAM, false);
  try {
    os::bindSocket(loopback4(&sa, boundPort(first)), SOCK_DGRAM, false);
    FAIL();
  } catch (plat::SystemException& e) {
    EXPECT_EQ(EADDRINUSE, e.err);
    EXPECT_EQ(0, strncmp(e.str(), "bind: ", 6)) << e.str();
  }
  close(first);
}

// The option calls of growSocketBuffer, answered by a table.
struct FakeOptions {
  // What a read gives before any size has been tried.
  int current = 100;
  int acceptUpTo = 0;  // sizes above are refused with ENOBUFS
  int reported = 0;    // what a read after an accepted size gives
  std::vector<int> tried;
};
// The option calls have no argument for a context, so they find the current case's table here.
FakeOptions* fake = nullptr;

int fakeGet(int, int, int, void* value, socklen_t*) {
  *static_cast<int*>(value) = fake->tried.empty() ? fake->current : fake->reported;
  return 0;
}
int fakeSet(int, int, int, const void* value, socklen_t) {
  int v = *static_cast<const int*>(value);
  fake->tried.push_back(v);
  if (v > fake->acceptUpTo) {
    errno = ENOBUFS;
    return -1;
  }
  // Reads back as twice the accepted size, as Linux does for socket buffers, so the result must
  // come from a read and not from the size asked for.
  fake->reported = v * 2;
  return 0;
}

// A refused size is followed by four fifths of it, rounded down to a multiple of 4: 512 gives 408,
// then 324. In the first case 408 is accepted and reads back as 816. In the second 128 would be
// followed by 100, which is no more than the current size, so the steps end and 100 stays. A
// buffer already larger than wanted, or one that reads as 0, is not touched.
TEST(SocketUtil, GrowSocketBufferStepsDownByAFifth) {
  struct Case {
    int current, wanted, acceptUpTo;
    std::vector<int> tried;
    int result;
  } cases[] = {
      {100, 1000, 500, {1000, 800, 640, 512, 408}, 816},
      {100, 1000, 0, {1000, 800, 640, 512, 408, 324, 256, 204, 160, 128}, 100},
      {100, 1000, 1000, {1000}, 2000},
      {2000, 1000, 5000, {}, 2000},
      {0, 1000, 5000, {}, 0},
  };
  for (const Case& c : cases) {
    FakeOptions f;
    f.current = c.current;
    f.acceptUpTo = c.acceptUpTo;
    fake = &f;
    os::SocketOptionCalls previous = os::setSocketOptionCalls({fakeGet, fakeSet});
    int result = os::growSocketBuffer(3, c.wanted, SO_RCVBUF, "SO_RCVBUF");
    // The table f ends with this iteration, so the earlier calls go back first.
    os::setSocketOptionCalls(previous);
    EXPECT_EQ(c.tried, f.tried) << c.current << " " << c.acceptUpTo;
    EXPECT_EQ(c.result, result) << c.current << " " << c.acceptUpTo;
  }
  fake = nullptr;
}

TEST(SocketUtil, GrowSocketBufferOtherErrorsThrow) {
  // A pipe is no socket, so the first read of the size fails with ENOTSOCK, which is thrown; only
  // a refused size leads to a smaller one.
  int fds[2];
  os::createPipe(fds);
  try {
    os::growSocketBuffer(fds[0], 1 << 20, SO_SNDBUF, "SO_SNDBUF");
    FAIL();
  } catch (plat::SystemException& e) {
    EXPECT_EQ(ENOTSOCK, e.err);
    EXPECT_EQ(0, strncmp(e.str(), "getsockopt(SO_SNDBUF): ", 23)) << e.str();
  }
  close(fds[0]);
  close(fds[1]);
}

// The one-time set-up runs in a fresh copy of this program, so that no
// earlier socket operation has run it.
TEST(SocketUtilDeathTest, SoftDescriptorLimitIsCappedAtFirstUse) {
  // This style starts the program again for the child; the fast style only forks and would carry
  // over a set-up already done.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct rlimit lim;
  getrlimit(RLIMIT_NOFILE, &lim);
  // The first case sets the soft limit to 10240, which may not exceed the hard limit.
  if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < 10240) GTEST_SKIP() << "hard limit too low";
  struct Case {
    rlim_t soft, expected;
  } cases[] = {{10240, 1024}, {256, 256}};
  // A soft limit of 10240 is cut to 1024, while 256 lies below the cap and stays. In both cases
  // restoreProcessLimits must bring back the limit set before, and the child tells the outcome by
  // its exit code.
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          struct rlimit l;
          getrlimit(RLIMIT_NOFILE, &l);
          l.rlim_cur = c.soft;
          setrlimit(RLIMIT_NOFILE, &l);
          os::initSocketProcess();
          getrlimit(RLIMIT_NOFILE, &l);
          bool capped = l.rlim_cur == c.expected;
          os::restoreProcessLimits(true);
          getrlimit(RLIMIT_NOFILE, &l);
          _exit(capped && l.rlim_cur == c.soft ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.soft;
  }
}

}  // namespace
