// The program and its X display as whole processes: without one it says which
// display it could not open and exits with status 1; a display that refuses a
// moment is tried again; one that never answers is given up (or the program
// ended by a signal meanwhile); when the server goes away under the shown window
// it ends with status 1 and a line that says so.
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "testing/platform/PrivateXServer.h"
#include "testing/xclient/DelayingDisplay.h"
#include "testing/xclient/RefusingDisplay.h"
#include "testing/xwindow/XWindowWatch.h"
#include "xclient/Clock.h"
#include "xclient/XDisplaySetup.h"

namespace {

using kttest::DelayingDisplay;
using kttest::kFirstSpareDisplay;
using kttest::PrivateXServer;
using kttest::RefusingDisplay;
using kttest::SpareDisplay;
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
