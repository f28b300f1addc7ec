// The program and its X display as whole processes: without one it says which
// display it could not open and exits with status 1; when the server goes away
// under the shown window it ends with status 1 and a line that says so.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PrivateXServer.h"
#include "ProgramFixture.h"
#include "testing/xwindow/XWindowWatch.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

namespace {

using wyxtest::Env;
using wyxtest::matches;
using wyxtest::PrivateXServer;
using wyxtest::Result;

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
