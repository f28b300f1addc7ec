// The program and its X display as whole processes: without one it says which
// display it could not open and exits with status 1; when the server goes away
// under the shown window it ends with status 1 and a line that says so.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "ProgramFixture.h"
#include "testing/xwindow/XWindowWatch.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

namespace {

using wyxtest::Env;
using wyxtest::matches;
using wyxtest::Result;

const int kStartMs = 20000;
const int kWindowMs = 60000;
// Generous: the program ends as soon as it reads the closed connection.
const int kEndMs = 20000;
const int kOutputMs = 5000;
const int kMinWindowSize = 300;
// Where the display numbers that no server holds are looked for.
const int kFirstSpareDisplay = 900, kLastSpareDisplay = 999;

// A display number no X server answers on: no socket and no lock for it.
int spareDisplay() {
  for (int n = kFirstSpareDisplay; n <= kLastSpareDisplay; ++n) {
    std::string socketPath = "/tmp/.X11-unix/X" + std::to_string(n);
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

// An X server of the test's own, on a display number it picks itself; ended
// (and awaited) by stop or with the object, which leaves no socket or lock.
class PrivateXServer {
public:
  PrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
             "1280x1024x24", (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    if (pid_ > 0) display_ = readNumber(fds[0]);
    close(fds[0]);
  }
  ~PrivateXServer() { stop(); }

  // ":N", or empty when the server did not start.
  std::string display() const { return display_ < 0 ? "" : ":" + std::to_string(display_); }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

private:
  // Xvfb writes the number once it listens; at its end the pipe closes.
  static int readNumber(int fd) {
    std::string text;
    long long end = wyxtest::nowMs() + kStartMs;
    while (text.find('\n') == std::string::npos) {
      struct pollfd ready = {fd, POLLIN, 0};
      long long left = end - wyxtest::nowMs();
      if (left <= 0 || poll(&ready, 1, int(left)) != 1) return -1;
      char buf[32];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return -1;
      text.append(buf, size_t(n));
    }
    return std::stoi(text);
  }

  pid_t pid_ = -1;
  int display_ = -1;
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
  int spare = spareDisplay();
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
  int out = -1, err = -1;
  pid_t pid = spawn({}, {{"DISPLAY", display}}, &out, &err);
  ASSERT_GT(pid, 0);
  wyxtest::ChildProcess child(pid, out, err);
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
