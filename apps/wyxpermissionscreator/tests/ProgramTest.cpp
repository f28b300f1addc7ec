// The program as a person starts it: a child process on the test display with
// a scratch HOME; its exit status, its output and the window it maps.
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include <gtest/gtest.h>

#include "XWindowWatch.h"

namespace {

const int kWindowTimeoutMs = 60000;
const int kMinWindowSize = 300;
// The window at the default TextSizeFactor and ppmm.
const int kWindowWidth = 667;
const int kWindowHeight = 759;
// The window's title in English: other test programs share the display.
const char kTitle[] = "Wyx Ruzudevuvad Uzederu";

struct Result {
  int status = -1;
  std::string out;
  std::string err;
  bool mapped = false;
  xwindow::MappedWindow window;
};

class Program : public ::testing::Test {
protected:
  void SetUp() override {
    // Below /tmp itself: the test's own scratch directory is closed to nobody.
    char templ[] = "/tmp/wyx-program.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ));
    root = templ;
    home = root + "/home";
    mkdir(home.c_str(), 0700);
    // As root start-up takes HOME from the account database: the child runs as
    // nobody, whose HOME is the scratch one.
    if (geteuid() == 0) {
      passwd* pw = getpwnam("nobody");
      ASSERT_NE(nullptr, pw);
      uid = pw->pw_uid;
      gid = pw->pw_gid;
      ASSERT_EQ(0, chown(root.c_str(), uid, gid));
      ASSERT_EQ(0, chown(home.c_str(), uid, gid));
    }
  }

  // Runs the program; with untilWindow it is ended (SIGTERM) once its window
  // is mapped, or after the timeout.
  Result run(const std::vector<std::string>& args, bool untilWindow, const char* shot = nullptr) {
    Result r;
    xwindow::XWindowWatch watch(nullptr);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      if (geteuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
      setenv("HOME", home.c_str(), 1);
      setenv("GNUSTEP_USER_ROOT", (home + "/GNUstep").c_str(), 1);
      setenv("LANG", "C", 1);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(KT_PROGRAM_PATH));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(KT_PROGRAM_PATH, argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (untilWindow) {
      r.mapped = watch.waitForMap(kWindowTimeoutMs, kMinWindowSize, r.window, kTitle);
      if (r.mapped && shot) {
        usleep(1500 * 1000);  // its first frame
        watch.savePng(r.window, shot);
      }
      kill(pid, SIGTERM);
    }
    drainUntilClosed(out[0], r.out, err[0], r.err);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    if (!untilWindow) r.mapped = watch.waitForMap(0, kMinWindowSize, r.window, kTitle);
    return r;
  }

  static void drainUntilClosed(int a, std::string& intoA, int b, std::string& intoB) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    int open = 2;
    while (open > 0) {
      if (poll(fds, 2, 30000) <= 0) break;
      for (int i = 0; i < 2; i++) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buf[4096];
        ssize_t n = read(fds[i].fd, buf, sizeof(buf));
        if (n > 0) {
          (i == 0 ? intoA : intoB).append(buf, size_t(n));
        } else {
          close(fds[i].fd);
          fds[i].fd = -1;
          open--;
        }
      }
    }
  }

  void writePreference(const std::string& text) {
    for (const char* d : {"/.wyx", "/.wyx/config.d"}) {
      std::string path = home + d;
      mkdir(path.c_str(), 0700);
      if (geteuid() == 0) {
        ASSERT_EQ(0, chown(path.c_str(), uid, gid));
      }
    }
    std::ofstream(home + "/.wyx/config.d/wyxpermissionscreator") << text;
  }

  void TearDown() override {
    if (!root.empty() && system(("rm -rf '" + root + "'").c_str()) != 0)
      ADD_FAILURE() << "could not remove " << root;
  }

  std::string root;
  std::string home;
  uid_t uid = 0;
  gid_t gid = 0;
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

TEST_F(Program, HelpPrintsTheUsageAndEndsWithoutAWindow) {
  for (const char* help : {"-help", "--help", "-h", "/?"}) {
    SCOPED_TRACE(help);
    Result r = run({help}, false);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("Permissions")) << r.out;
    EXPECT_FALSE(r.mapped);
  }
}

TEST_F(Program, ABadArgumentEndsWithStatusOneAndItsLine) {
  Result r = run({"-nosuch=1"}, false);
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("Bad argument '-nosuch=1'")) << r.err;
  EXPECT_FALSE(r.mapped);
}

TEST_F(Program, TheCommandLineBeatsThePreferenceFile) {
  writePreference("Permissions=alice:f\n");
  Result r = run({"-Log=ConfigParameter:stderr:100", "-Permissions=bob:d"}, true);
  ASSERT_TRUE(r.mapped) << r.err;
  size_t last = r.err.rfind("set Permissions(");
  ASSERT_NE(std::string::npos, last) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("to bob:d, priority 10", last)) << r.err.substr(last);
}

TEST_F(Program, TheShownWindowIsNotBlankAndHasTheWindowsSize) {
  std::string shot = root + "/window.png";
  Result r = run({"-Permissions=nobody:d"}, true, shot.c_str());
  ASSERT_TRUE(r.mapped) << r.err;
  EXPECT_GE(r.window.width, kWindowWidth);
  EXPECT_GE(r.window.height, kWindowHeight);
  EXPECT_LE(r.window.width, kWindowWidth + 40);
  EXPECT_LE(r.window.height, kWindowHeight + 60);
  EXPECT_GT(countColours(shot), 8) << shot;
}
