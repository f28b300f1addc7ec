// The window under a person's hands: the test build is started, driven with
// real pointer and key input through the X server, and what it stores in
// Permissions is read from what the build publishes.
#include <gtest/gtest.h>

#include <string>

#include "LiveProgram.h"
#include "ProgramFixture.h"

namespace wyxtest {
namespace {

const char kWindow[] = "wyxpermissionscreator";

class RealInput : public ProgramFixture {
protected:
  std::unique_ptr<LiveProgram> start(const std::vector<std::string>& args, const Env& env = Env()) {
    std::unique_ptr<LiveProgram> p = startLive(args, env);
    EXPECT_TRUE(p->started());
    EXPECT_TRUE(p->waitForDialog(kWindow)) << p->err();
    p->settle();
    return p;
  }
};

TEST_F(RealInput, HarnessSeesTheWindowAndItsRows) {
  auto p = start({"-Permissions=root:f,daemon:d"});
  Layout l = p->layout();
  EXPECT_EQ("root:f,daemon:d", l.permissions);
  Element list = l.find("split/list");
  ASSERT_TRUE(list.found());
  EXPECT_GT(list.width, 100);
  Element edit = l.find("permissionstring");
  ASSERT_TRUE(edit.found());
  EXPECT_TRUE(p->screenshot(kWindow, root() + "/shot.png"));
  p->signal(SIGTERM);
  EXPECT_EQ(0, p->waitForExit());
}

}  // namespace
}  // namespace wyxtest
