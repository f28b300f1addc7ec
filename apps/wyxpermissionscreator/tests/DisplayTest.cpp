// The program and its X display as whole processes: without one it says which
// display it could not open and exits with status 1; a display that refuses a
// moment is tried again; one that never answers is given up (or the program
// ended by a signal meanwhile); when the server goes away under the shown window
// it ends with status 1 and a line that says so.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "xclient/Clock.h"
#include "xclient/XDisplaySetup.h"
#include "testing/platform/PrivateXServer.h"
#include "testing/xwindow/XWindowWatch.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

namespace {

using kttest::PrivateXServer;
using wyxtest::Env;
using wyxtest::matches;
using wyxtest::Result;

const int kWindowMs = 60000;
// How long a refusing display waits for the program to come to it.
const int kClientMs = 20000;
// Generous: the program ends as soon as it reads the closed connection.
const int kEndMs = 20000;
const int kOutputMs = 5000;
const int kMinWindowSize = 300;
// Where the display numbers that no server holds are looked for.
const int kFirstSpareDisplay = 900, kLastSpareDisplay = 999;

const char kSocketDir[] = "/tmp/.X11-unix/X";

// A display number no X server answers on: no socket and no lock for it.
int spareDisplay(int first = kFirstSpareDisplay) {
  for (int n = first; n <= kLastSpareDisplay; ++n) {
    std::string socketPath = kSocketDir + std::to_string(n);
    std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    struct stat st;
    if (stat(socketPath.c_str(), &st) == 0 || stat(lock.c_str(), &st) == 0) continue;
    std::string name = ":" + std::to_string(n);
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return n;
    XCloseDisplay(display);
  }
  return -1;
}

sockaddr_un unixAddress(const std::string& path) {
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  memcpy(addr.sun_path, path.c_str(), std::min(path.size(), sizeof addr.sun_path - 1));
  return addr;
}

// A spare display number held for the object's life by its lock, as X servers
// write it: another server, or another test's display, sees a live owner and
// passes by, so that no server comes to answer on it meanwhile.
class SpareDisplay {
public:
  SpareDisplay() {
    for (int n = spareDisplay(); n >= 0 && number_ < 0; n = spareDisplay(n + 1)) {
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
      if (fd < 0) continue;
      dprintf(fd, "%10d\n", int(getpid()));
      close(fd);
      lock_ = lock;
      number_ = n;
    }
  }
  ~SpareDisplay() {
    if (number_ >= 0) unlink(lock_.c_str());
  }
  SpareDisplay(const SpareDisplay&) = delete;
  SpareDisplay& operator=(const SpareDisplay&) = delete;

  // -1 when every spare number is in use.
  int number() const { return number_; }

private:
  int number_ = -1;
  std::string lock_;
};

// A display number of the test's own that clients connect to. It is not in the
// abstract namespace, so clients come to its socket file.
class SpareDisplaySocket {
public:
  SpareDisplaySocket() {
    if (number_.number() < 0) return;
    std::string path = kSocketDir + std::to_string(number_.number());
    listen_ = listenOn(path);
    if (listen_ >= 0) path_ = path;
  }
  ~SpareDisplaySocket() {
    if (listen_ >= 0) close(listen_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  SpareDisplaySocket(const SpareDisplaySocket&) = delete;
  SpareDisplaySocket& operator=(const SpareDisplaySocket&) = delete;

  static const int kEnded = -2;

  // ":N", or empty when it does not listen.
  std::string display() const { return listen_ < 0 ? "" : ":" + std::to_string(number_.number()); }
  const std::string& path() const { return path_; }
  int fd() const { return listen_; }

  // An accepted client, kEnded when exitFd became readable first, -1 on timeout.
  int nextClient(int exitFd, int timeoutMs) {
    pollfd fds[] = {{listen_, POLLIN, 0}, {exitFd, POLLIN, 0}};
    if (poll(fds, exitFd < 0 ? 1 : 2, timeoutMs) <= 0) return -1;
    if (fds[0].revents & POLLIN) return accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    return kEnded;
  }

private:
  static int listenOn(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un addr = unixAddress(path);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        chmod(path.c_str(), 0777) != 0 || listen(fd, SOMAXCONN) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  // Its lock goes last, with this member.
  SpareDisplay number_;
  int listen_ = -1;
  std::string path_;
};

// A display of the test's own that refuses clients as an X server does while it
// resets: it accepts a connection and closes it unread; or one that hangs: it
// accepts and never answers.
class RefusingDisplay {
public:
  ~RefusingDisplay() {
    for (int fd : held_) close(fd);
  }

  std::string display() const { return socket_.display(); }

  // Takes the first client, points the display's socket file at the server of
  // display (":M") and only then closes that client, so that the next
  // connection reaches the server. False when no client came in time.
  bool refuseFirst(const std::string& display, int timeoutMs) {
    int client = socket_.nextClient(-1, timeoutMs);
    if (client < 0) return false;
    std::string next = socket_.path() + ".next";
    bool ok = symlink((kSocketDir + display.substr(1)).c_str(), next.c_str()) == 0 &&
              rename(next.c_str(), socket_.path().c_str()) == 0;
    close(client);
    return ok;
  }

  // Takes the next client and never answers it (it is closed with the object);
  // false when none came in time.
  bool holdNext(int timeoutMs) {
    int client = socket_.nextClient(-1, timeoutMs);
    if (client < 0) return false;
    held_.push_back(client);
    return true;
  }

  // Refuses every client until exitFd is readable: the count refused, or -1
  // when timeoutMs passed first.
  int refuseUntil(int exitFd, int timeoutMs) {
    int refused = 0;
    for (;;) {
      int client = socket_.nextClient(exitFd, timeoutMs);
      if (client == SpareDisplaySocket::kEnded) return refused;
      if (client < 0) return -1;
      close(client);
      refused++;
    }
  }

private:
  SpareDisplaySocket socket_;
  std::vector<int> held_;
};

// A display of the test's own in front of a real one (":M"), as over a slow
// link: what the server sends reaches the client delayMs after it came, what
// the client sends goes on at once. Its thread serves every client until the
// object goes.
class DelayingDisplay {
public:
  DelayingDisplay(const std::string& target, int delayMs)
      : target_(kSocketDir + target.substr(1)), delayMs_(delayMs) {
    if (socket_.fd() < 0 || pipe2(stop_, O_CLOEXEC) != 0 || pipe2(accepted_, O_CLOEXEC) != 0)
      return;
    thread_ = std::thread([this] { serve(); });
  }
  ~DelayingDisplay() {
    if (thread_.joinable()) {
      const char byte = 0;
      if (write(stop_[1], &byte, 1) == 1) thread_.join();
    }
    for (int fd : {stop_[0], stop_[1], accepted_[0], accepted_[1]})
      if (fd >= 0) close(fd);
  }
  DelayingDisplay(const DelayingDisplay&) = delete;
  DelayingDisplay& operator=(const DelayingDisplay&) = delete;

  // ":N", or empty when it does not serve.
  std::string display() const { return thread_.joinable() ? socket_.display() : ""; }

  // Until count clients in all have connected; false when exitFd became
  // readable or timeoutMs passed first.
  bool waitForClients(int count, int exitFd, int timeoutMs) {
    const double deadline = xclient::nowMs() + timeoutMs;
    while (clients_ < count) {
      pollfd fds[] = {{accepted_[0], POLLIN, 0}, {exitFd, POLLIN, 0}};
      const double left = deadline - xclient::nowMs();
      if (left <= 0 || poll(fds, 2, int(left) + 1) <= 0 || !(fds[0].revents & POLLIN)) return false;
      char byte;
      if (read(accepted_[0], &byte, 1) == 1) clients_++;
    }
    return true;
  }

private:
  struct Link {
    int client, server;
    // What the server sent, each part with the time it is due at the client.
    std::deque<std::pair<double, std::string>> toClient;
  };

  void accept() {
    int client = socket_.nextClient(-1, 0);
    if (client < 0) return;
    int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = unixAddress(target_);
    if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(client);
      if (server >= 0) close(server);
      return;
    }
    links_.push_back(Link{client, server, {}});
    const char byte = 0;
    if (write(accepted_[1], &byte, 1) != 1) return;
  }

  // False once either side has closed.
  static bool pass(int from, std::string* out) {
    char buf[65536];
    ssize_t n = read(from, buf, sizeof buf);
    if (n <= 0) return false;
    out->assign(buf, size_t(n));
    return true;
  }
  static bool sendAll(int to, const std::string& data) {
    for (size_t sent = 0; sent < data.size();) {
      ssize_t n = send(to, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += size_t(n);
    }
    return true;
  }

  void serve() {
    for (;;) {
      std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {socket_.fd(), POLLIN, 0}};
      double due = -1;
      for (const Link& l : links_) {
        fds.push_back({l.client, POLLIN, 0});
        fds.push_back({l.server, POLLIN, 0});
        if (!l.toClient.empty() && (due < 0 || l.toClient.front().first < due))
          due = l.toClient.front().first;
      }
      const int timeout = due < 0 ? -1 : std::max(0, int(due - xclient::nowMs()) + 1);
      if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
      if (fds[0].revents) break;
      if (fds[1].revents & POLLIN) accept();
      const double now = xclient::nowMs();
      for (size_t i = 0, f = 2; i < links_.size(); f += 2) {
        Link& l = links_[i];
        std::string data;
        bool open = true;
        if (f < fds.size() && (fds[f].revents & (POLLIN | POLLHUP | POLLERR)))
          open = pass(l.client, &data) && sendAll(l.server, data);
        if (open && f + 1 < fds.size() && (fds[f + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
          open = pass(l.server, &data);
          if (open) l.toClient.emplace_back(now + delayMs_, data);
        }
        while (open && !l.toClient.empty() && l.toClient.front().first <= now) {
          open = sendAll(l.client, l.toClient.front().second);
          l.toClient.pop_front();
        }
        if (open) {
          i++;
          continue;
        }
        close(l.client);
        close(l.server);
        links_.erase(links_.begin() + long(i));
      }
    }
    for (const Link& l : links_) {
      close(l.client);
      close(l.server);
    }
  }

  SpareDisplaySocket socket_;
  const std::string target_;
  const int delayMs_;
  int stop_[2] = {-1, -1}, accepted_[2] = {-1, -1};
  int clients_ = 0;
  std::vector<Link> links_;
  std::thread thread_;
};

class ProgramDisplay : public wyxtest::ProgramFixture {
protected:
  // What heads standard error before the first error line of a run.
  std::string banner() {
    Result r = run({"bogus"});
    return r.err.substr(0, r.err.find("\n<11> ") + 1);
  }
};

}  // namespace

// One error line of the program's own after the banner, nothing else: no
// uncaught exception, no core.
TEST_F(ProgramDisplay, WithoutADisplayTheProgramSaysWhichAndExitsWithOne) {
  const std::string heading = banner();
  ASSERT_FALSE(heading.empty());
  // Held for the cases, so that no other test's server comes to answer on it.
  SpareDisplay held;
  int spare = held.number();
  ASSERT_GE(spare, 0) << "every display number from " << kFirstSpareDisplay << " is in use";
  struct Case {
    const char* name;
    bool unset;
    std::string display;
    std::string message;
  } cases[] = {
      {"naming no server", false, ":" + std::to_string(spare),
       "Could not open the X display \":" + std::to_string(spare) + "\""},
      {"empty", false, "", "Could not open an X display: DISPLAY is not set"},
      // Last: the variable stays out of the runs that follow.
      {"unset", true, "", "Could not open an X display: DISPLAY is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    if (c.unset)
      unsetVariable("DISPLAY");
    else
      env.emplace_back("DISPLAY", c.display);
    Result r = run({}, env);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(r.err.compare(0, heading.size(), heading), 0) << r.err;
    EXPECT_TRUE(matches(
        r.err.substr(heading.size()),
        ("^" + std::string(wyxtest::kErrorLineHead) + "wyxpermissionscreator: " + c.message + "\n$")
            .c_str()))
        << r.err;
    EXPECT_FALSE(r.mapped);
  }
}

// The server ends under the shown window: the program ends at once with its
// own line, never waits on the server that is gone.
TEST_F(ProgramDisplay, LosingTheDisplayEndsTheProgramWithALine) {
  PrivateXServer server;
  const std::string display = server.display();
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  std::unique_ptr<xwindow::XWindowWatch> watch(new xwindow::XWindowWatch(display.c_str()));
  ASSERT_TRUE(watch->ok());
  std::unique_ptr<kttest::ChildProcess> program = spawn({}, {{"DISPLAY", display}});
  ASSERT_GT(program->pid(), 0);
  kttest::ChildProcess& child = *program;
  xwindow::MappedWindow window;
  bool mapped = watch->waitForMap(kWindowMs, kMinWindowSize, window);
  // Our own connection goes first: Xlib would end this process too.
  watch.reset();
  ASSERT_TRUE(mapped) << child.err();
  server.stop();
  EXPECT_TRUE(child.waitForExit(kEndMs)) << "the program did not end";
  child.finishOutput(kOutputMs);
  EXPECT_EQ(child.status(), 1) << child.err();
  EXPECT_TRUE(
      matches(child.err(), ("\n" + std::string(wyxtest::kErrorLineHead) +
                            "Display: Lost the connection to the X display \"" + display + "\"\n$")
                               .c_str()))
      << child.err();
  EXPECT_EQ(child.err().find("XIO"), std::string::npos) << child.err();
}

// A refusal such as a resetting server's is tried again: the window comes; a
// display that goes on refusing ends in the line and status 1, never a signal.
TEST_F(ProgramDisplay, ADisplayThatRefusesIsTriedAgain) {
  PrivateXServer server;
  const std::string display = server.display();
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  {
    SCOPED_TRACE("refusing its first client");
    RefusingDisplay refusing;
    ASSERT_FALSE(refusing.display().empty()) << "no spare display number";
    xwindow::XWindowWatch watch(display.c_str());
    ASSERT_TRUE(watch.ok());
    std::unique_ptr<kttest::ChildProcess> program = spawn({}, {{"DISPLAY", refusing.display()}});
    ASSERT_GT(program->pid(), 0);
    EXPECT_TRUE(refusing.refuseFirst(display, kClientMs)) << "no client came";
    xwindow::MappedWindow window;
    EXPECT_TRUE(watch.waitForMap(kWindowMs, kMinWindowSize, window)) << program->err();
    EXPECT_TRUE(program->end(kEndMs)) << "the program did not end";
    program->finishOutput(kOutputMs);
    EXPECT_EQ(program->status(), 0) << program->err();
  }
  {
    SCOPED_TRACE("refusing every client");
    RefusingDisplay refusing;
    ASSERT_FALSE(refusing.display().empty()) << "no spare display number";
    std::unique_ptr<kttest::ChildProcess> program = spawn({}, {{"DISPLAY", refusing.display()}});
    ASSERT_GT(program->pid(), 0);
    EXPECT_GT(refusing.refuseUntil(program->exitFd(), kClientMs), 1) << "not tried again";
    EXPECT_TRUE(program->waitForExit(kEndMs));
    program->finishOutput(kOutputMs);
    EXPECT_EQ(program->status(), 1) << program->err();
    EXPECT_TRUE(matches(program->err(), ("\n" + std::string(wyxtest::kErrorLineHead) +
                                         "wyxpermissionscreator: Could not open the X display \"" +
                                         refusing.display() + "\"\n$")
                                            .c_str()))
        << program->err();
  }
}

// A display that takes the connection and never answers its setup: the program
// gives it up with the line about the display and status 1; a terminate signal
// that comes while it waits ends it as the signal does once the window is up.
TEST_F(ProgramDisplay, ADisplayThatNeverAnswersIsGivenUpOrLeftOnASignal) {
  struct Case {
    const char* name;
    int signal;  // 0: none
    int status;
  } cases[] = {{"no signal", 0, 1}, {"SIGTERM", SIGTERM, 0}, {"SIGINT", SIGINT, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefusingDisplay silent;
    ASSERT_FALSE(silent.display().empty()) << "no spare display number";
    // The program's silence counts from a moment after this one.
    const double started = xclient::nowMs();
    std::unique_ptr<kttest::ChildProcess> program = spawn({}, {{"DISPLAY", silent.display()}});
    ASSERT_GT(program->pid(), 0);
    // From here the program waits for the answer.
    ASSERT_TRUE(silent.holdNext(kClientMs)) << "no client came";
    if (c.signal) program->signal(c.signal);
    if (!program->waitForExit(kEndMs)) {
      ADD_FAILURE() << "the program did not end";
      continue;
    }
    if (!c.signal) {
      EXPECT_GE(xclient::nowMs() - started, xclient::kSilentForMs) << "given up before its silence";
    }
    program->finishOutput(kOutputMs);
    EXPECT_EQ(c.status, program->status()) << program->err();
    if (!c.signal) {
      EXPECT_TRUE(matches(
          program->err(),
          ("\n" + std::string(wyxtest::kErrorLineHead) +
           "wyxpermissionscreator: Could not open the X display \"" + silent.display() + "\"\n$")
              .c_str()))
          << program->err();
    }
  }
}

// A display that answers every request, but late: the program waits for it and
// never gives it up as one that does not answer; a terminate signal that comes
// while GNUstep connects to it ends the program as once the window is up. The
// programs run at once, each on a slow display of its own.
TEST_F(ProgramDisplay, ASlowDisplayIsWaitedForAndASignalEndsItsStart) {
  // The program's own connection, then GNUstep's.
  const int kClientsWhileGnustepConnects = 2;
  struct Case {
    const char* name;
    int delayMs;
    int signal;
  } cases[] = {
      // Xlib's connection takes some six answers: in all twice the silence that
      // gives a display up.
      {"an answer a second late, SIGINT", xclient::kSilentForMs / 3, SIGINT},
      // GNUstep's connection takes some 200 answers: far beyond the signal's
      // bound even where Xlib's takes less than the silence.
      {"an answer 0.3 s late, SIGTERM", xclient::kSilentForMs / 10, SIGTERM},
  };
  PrivateXServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  // A server that its last client leaves resets.
  xwindow::XWindowWatch watch(server.display().c_str());
  ASSERT_TRUE(watch.ok());
  std::vector<std::unique_ptr<DelayingDisplay>> slow;
  std::vector<std::unique_ptr<kttest::ChildProcess>> programs;
  for (const Case& c : cases) {
    slow.emplace_back(new DelayingDisplay(server.display(), c.delayMs));
    ASSERT_FALSE(slow.back()->display().empty()) << "no spare display number";
    programs.push_back(spawn({}, {{"DISPLAY", slow.back()->display()}}));
    ASSERT_GT(programs.back()->pid(), 0);
  }
  for (size_t i = 0; i < programs.size(); i++) {
    SCOPED_TRACE(cases[i].name);
    kttest::ChildProcess& program = *programs[i];
    if (slow[i]->waitForClients(kClientsWhileGnustepConnects, program.exitFd(), kClientMs)) {
      program.signal(cases[i].signal);
      EXPECT_TRUE(program.waitForExit(kEndMs)) << "the program did not end";
    } else {
      ADD_FAILURE() << "GNUstep never came to connect";
      program.waitForExit(kEndMs);
    }
    program.finishOutput(kOutputMs);
    EXPECT_EQ(program.status(), 0) << program.err();
    EXPECT_EQ(program.err().find("Could not open"), std::string::npos) << program.err();
  }
}
