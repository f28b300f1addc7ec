/*
 * Drives CFSocket through a run loop on real descriptors: pipes for read and write callbacks, a
 * loopback TCP socket for a refused connect. A test hands its Events to a Watched as the
 * callback's info pointer, runs the current thread's loop for short spells and then compares what
 * callout recorded. The Events must outlive the Watched, because the context has no retain or
 * release function and callout writes through the raw pointer.
 */
#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

struct Events {
  std::vector<CFSocketCallBackType> types;
  std::vector<int> connectErrors;  // 0 for success
  int readFd = -1;
};

void callout(CFSocketRef, CFSocketCallBackType type, CFDataRef, const void* data, void* info) {
  Events* ev = static_cast<Events*>(info);
  ev->types.push_back(type);
  // For a connect callback the data pointer is null on success and points to an SInt32 error code
  // on failure.
  if (type == kCFSocketConnectCallBack)
    ev->connectErrors.push_back(data ? *static_cast<const SInt32*>(data) : 0);
  // Read callbacks re-arm by themselves here, so a byte left in the pipe would be reported again
  // on the next pass and spoil the tests' counts.
  if (type == kCFSocketReadCallBack && ev->readFd >= 0) {
    char buf[16];
    if (read(ev->readFd, buf, sizeof buf) < 0) ev->readFd = -1;
  }
}

// One socket with its source in the common modes.
class Watched {
public:
  Watched(int fd, CFOptionFlags types, Events* ev) {
    CFSocketContext ctx = {0, ev, nullptr, nullptr, nullptr};
    sock = CFSocketCreateWithNative(nullptr, fd, types, callout, &ctx);
    // This replaces the default flags, which include closing the descriptor on invalidation, so
    // the descriptor stays the test's to close. Write callbacks are not re-armed.
    CFSocketSetSocketFlags(sock, kCFSocketAutomaticallyReenableReadCallBack);
    source = CFSocketCreateRunLoopSource(nullptr, sock, 0);
    CFRunLoopAddSource(CFRunLoopGetCurrent(), source, kCFRunLoopCommonModes);
  }
  // Must run on the thread that ran the constructor, since both use the current run loop.
  ~Watched() {
    CFRunLoopRemoveSource(CFRunLoopGetCurrent(), source, kCFRunLoopCommonModes);
    CFRunLoopSourceInvalidate(source);
    CFSocketInvalidate(sock);
    CFRelease(source);
    CFRelease(sock);
  }
  CFSocketRef sock;
  CFRunLoopSourceRef source;
};

// Returns after the first handled source, or after 0.1 s when nothing fires.
void runBriefly(CFStringRef mode = kCFRunLoopDefaultMode) { CFRunLoopRunInMode(mode, 0.1, true); }

class CFSocketPipe : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(0, pipe(fds)); }
  void TearDown() override {
    close(fds[0]);
    close(fds[1]);
  }
  int fds[2];
};

TEST_F(CFSocketPipe, ReadIsReportedInEachCommonModeAndReArms) {
  Events ev;
  ev.readFd = fds[0];
  Watched w(fds[0], kCFSocketReadCallBack, &ev);
  runBriefly();
  EXPECT_TRUE(ev.types.empty());
  // The test never adds the two AppKit modes to the common modes, so it passes only where they
  // already belong to them.
  const CFStringRef modes[] = {kCFRunLoopDefaultMode, CFSTR("NSModalPanelRunLoopMode"),
                               CFSTR("NSEventTrackingRunLoopMode")};
  size_t expected = 0;
  for (CFStringRef mode : modes) {
    ASSERT_EQ(1, write(fds[1], "x", 1));
    runBriefly(mode);
    ASSERT_EQ(++expected, ev.types.size());
    EXPECT_EQ(kCFSocketReadCallBack, ev.types.back());
  }
}

TEST_F(CFSocketPipe, DisabledReadIsNotReported) {
  Events ev;
  ev.readFd = fds[0];
  Watched w(fds[0], kCFSocketReadCallBack, &ev);
  CFSocketDisableCallBacks(w.sock, kCFSocketReadCallBack);
  ASSERT_EQ(1, write(fds[1], "x", 1));
  runBriefly();
  EXPECT_TRUE(ev.types.empty());
  // The byte written while the callback was off is still in the pipe, so enabling must bring the
  // report without another write.
  CFSocketEnableCallBacks(w.sock, kCFSocketReadCallBack);
  runBriefly();
  EXPECT_EQ(1u, ev.types.size());
}

TEST_F(CFSocketPipe, WriteFiresOnceUntilEnabledAgain) {
  Events ev;
  Watched w(fds[1], kCFSocketWriteCallBack, &ev);
  runBriefly();
  // The empty pipe is still writable, so a callback that re-armed itself would add a second event
  // here.
  runBriefly();
  ASSERT_EQ(1u, ev.types.size());
  EXPECT_EQ(kCFSocketWriteCallBack, ev.types[0]);
  CFSocketEnableCallBacks(w.sock, kCFSocketWriteCallBack);
  runBriefly();
  EXPECT_EQ(2u, ev.types.size());
}

TEST_F(CFSocketPipe, InvalidateKeepsTheDescriptorWithoutCloseFlag) {
  Events ev;
  { Watched w(fds[0], kCFSocketReadCallBack, &ev); }
  EXPECT_NE(-1, fcntl(fds[0], F_GETFD));
}

TEST(CFSocket, RefusedLoopbackConnectReportsTheError) {
  // A port that was just bound and closed is very likely refused.
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr = {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port is still 0, so the system picks a free one; getsockname then puts it into addr for
  // the connect below.
  ASSERT_EQ(0, bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  ASSERT_EQ(0, getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len));
  close(probe);

  int fd = socket(AF_INET, SOCK_STREAM, 0);
  fcntl(fd, F_SETFL, O_NONBLOCK);
  int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ASSERT_TRUE(rc == 0 || errno == EINPROGRESS || errno == ECONNREFUSED);
  Events ev;
  {
    Watched w(fd, kCFSocketConnectCallBack | kCFSocketWriteCallBack, &ev);
    // Waits at most about 2 s, 20 runs of 0.1 s, and stops at the first event.
    for (int i = 0; i < 20 && ev.types.empty(); i++) runBriefly();
  }
  close(fd);
  ASSERT_EQ(1u, ev.types.size());
  EXPECT_EQ(kCFSocketConnectCallBack, ev.types[0]);
  ASSERT_EQ(1u, ev.connectErrors.size());
  EXPECT_EQ(ECONNREFUSED, ev.connectErrors[0]);
}

}  // namespace
