// Starts the program as a person does, as a child process in a scratch tree of
// its own, and collects its exit status, its output and the window it maps.
#ifndef WYXPERMISSIONSCREATOR_TESTS_PROGRAMFIXTURE_H
#define WYXPERMISSIONSCREATOR_TESTS_PROGRAMFIXTURE_H

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/platform/ChildProcess.h"
#include "testing/platform/PrivateGnustep.h"
#include "testing/xwindow/XWindowWatch.h"

namespace wyxtest {

class LiveProgram;

// Variables for the child, each replacing a default of the same name.
using kttest::Env;

// The window's name in the element trees the test build publishes.
const char kWindowDialog[] = "wyxpermissionscreator";

struct Result {
  int status = -1;  // the exit status, or minus the signal that ended it
  std::string out;  // on a terminal standard error is here too
  std::string err;
  bool mapped = false;  // the program's window was mapped
  bool closed = false;  // it ended when asked to close the window
  xwindow::MappedWindow window;
};

// An error line on standard error up to its source (priority, time, host,
// program and process), as an extended POSIX expression.
extern const char kErrorLineHead[];

// Extended POSIX expression.
bool matches(const std::string& text, const char* pattern);
// How often part occurs in text, overlaps too.
size_t count(const std::string& text, const std::string& part);
std::string readFile(const std::string& path);
// Distinct colours in a PNG (to 5 bits a channel); -1 when it cannot be read.
int countColours(const std::string& path);

// The tree: <root>/home is HOME, <root>/etc the test build's system
// configuration directory. Run as root, start-up would take HOME from the
// account database: the child then runs as nobody, and owns the tree. The
// daemons a test's programs started end with the test.
class ProgramFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Until the program ends; mapped tells whether it showed its window.
  Result run(const std::vector<std::string>& args, const Env& env = Env());
  // Once the window is mapped, asked to close it (as its close button does);
  // ended with SIGTERM when it shows none or does not end. shot names a PNG to
  // save of the window once it shows something.
  Result runUntilWindow(const std::vector<std::string>& args, const Env& env = Env(),
                        const char* shot = nullptr);
  // Standard output and error on one pseudo-terminal.
  Result runOnTerminal(const std::vector<std::string>& args, const Env& env, bool untilWindow);

  // The runs from now on start the test build, which reads systemDir()
  // instead of the fixed system configuration directory.
  void useTestBuild() { testBuild_ = true; }
  // The runs from now on start the test build from a wrapper of the test's
  // own, with copies of the bundle's resources that the test may damage;
  // returns the wrapper's path.
  std::string useOwnWrapper();
  // The runs from now on are made by a user id that has no account. Only a
  // test run as root can switch to one: false otherwise.
  bool useUserWithoutAccount();
  // The child's environment leaves the variable out.
  void unsetVariable(const std::string& name) { unset_.push_back(name); }
  // The runs from now on write standard error to a file the child makes at
  // path, as 2>path in its shell would; their err stays empty.
  void errorsToFile(const std::string& path) { errFile_ = path; }

  // Starts the test build without waiting for it, its output collected.
  std::unique_ptr<kttest::ChildProcess> spawn(const std::vector<std::string>& args, const Env& env);
  // The variables that give a run GNUstep's directories of its own below dir,
  // which is made (runs started side by side each need one).
  Env privateDirs(const std::string& dir) const;

  // The test build started with its element trees published, to be driven
  // with real input; check started().
  std::unique_ptr<LiveProgram> startLive(const std::vector<std::string>& args,
                                         const Env& env = Env());
  // startLive, then waits until the window is shown and the program has handled
  // what came with it (failing the test when it does not).
  std::unique_ptr<LiveProgram> startWindow(const std::vector<std::string>& args,
                                           const Env& env = Env());

  // Made for the child's user, who must be able to change them.
  void makeDirs(const std::string& path) const;
  void writeFile(const std::string& path, const std::string& data) const;

  const std::string& root() const { return root_; }
  // Whom the programs run as.
  uid_t childUid() const { return uid_; }
  const std::string& home() const { return home_; }
  const std::string& systemDir() const { return systemDir_; }
  std::string userConfigDir() const { return home_ + "/.wyx/config.d"; }

private:
  Result launch(const std::vector<std::string>& args, const Env& env,
                kttest::ChildSpec::Output output, bool untilWindow, const char* shot);
  std::vector<std::string> environment(const Env& extra) const;
  // The program run as the child's user with the fixture's environment.
  kttest::ChildSpec childSpec(const char* program, const std::vector<std::string>& args,
                              const Env& env, kttest::ChildSpec::Output output) const;
  // The test build, which reads systemDir(), its output collected.
  kttest::ChildSpec testBuild(const std::vector<std::string>& args, const Env& env) const;
  void giveToChild(const std::string& path) const;

  std::string root_, home_, systemDir_;
  std::unique_ptr<kttest::PrivateGnustep> gnustep_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  bool testBuild_ = false;
  std::string ownProgram_;  // the test build in the test's own wrapper
  // Numbers each started program's layout file: one a program that has ended
  // left behind would answer for a new one that has not published yet.
  int liveStarts_ = 0;
  std::vector<std::string> unset_;
  std::string errFile_;
};

}  // namespace wyxtest

#endif
