// The program as a person starts it: a child process on the test display with
// a scratch HOME; its exit status, its output and the window it maps.
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "testbuild/SystemDirSeam.h"

namespace {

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

// Distinct colours in the picture: a blank window has one or two.
int countColours(const std::string& path) {
  png_image image;
  memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  std::vector<bool> seen(1 << 15);
  int n = 0;
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
    int key = (pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | pixels[i + 2] >> 3;
    if (!seen[key]) {
      seen[key] = true;
      n++;
    }
  }
  return n;
}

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
