// The program as a person starts it: a child process on the test display with
// a scratch HOME; its exit status, its output and the window it maps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "testbuild/SystemDirSeam.h"

namespace {

using wyxtest::countColours;
using wyxtest::readFile;
using wyxtest::Result;

// The window at the default TextSizeFactor and ppmm.
const int kWindowWidth = 667;
const int kWindowHeight = 759;

class Program : public wyxtest::ProgramFixture {
protected:
  void writePreference(const std::string& text) {
    makeDirs(userConfigDir());
    writeFile(userConfigDir() + "/wyxpermissionscreator", text);
  }
};

}  // namespace

TEST_F(Program, TheCommandLineBeatsThePreferenceFile) {
  writePreference("Permissions=alice:f\n");
  Result r = runUntilWindow({"-Log=ConfigParameter:stderr:100", "-Permissions=bob:d"});
  ASSERT_TRUE(r.mapped) << r.err;
  size_t last = r.err.rfind("set Permissions(");
  ASSERT_NE(std::string::npos, last) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("to bob:d, priority 10", last)) << r.err.substr(last);
}

TEST_F(Program, TheShownWindowIsNotBlankAndHasTheWindowsSize) {
  std::string shot = root() + "/window.png";
  Result r = runUntilWindow({"-Permissions=nobody:d"}, wyxtest::Env(), shot.c_str());
  ASSERT_TRUE(r.mapped) << r.err;
  EXPECT_GE(r.window.width, kWindowWidth);
  EXPECT_GE(r.window.height, kWindowHeight);
  EXPECT_LE(r.window.width, kWindowWidth + 40);
  EXPECT_LE(r.window.height, kWindowHeight + 60);
  EXPECT_GT(countColours(shot), 8) << shot;
}

// The seam lives in the test build only: the shipped executable holds no trace
// of the variable that would move its system configuration directory.
TEST(ProgramBuilds, OnlyTheTestBuildTakesItsSystemDirectoryFromTheEnvironment) {
  EXPECT_EQ(std::string::npos, readFile(KT_PROGRAM_PATH).find(wyxtest::kSystemDirEnv));
  EXPECT_NE(std::string::npos, readFile(KT_TEST_BUILD_PATH).find(wyxtest::kSystemDirEnv));
}
