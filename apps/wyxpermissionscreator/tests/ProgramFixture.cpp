#include "ProgramFixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <png.h>
#include <pty.h>
#include <pwd.h>
#include <regex.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "LiveProgram.h"
#include "platform/XPing.h"
#include "testbuild/LayoutSeam.h"
#include "testbuild/SystemDirSeam.h"

namespace wyxtest {

namespace {

const int kWindowTimeoutMs = 60000;
// A run that ends by itself (help, bad arguments) is done well before this.
const int kRunTimeoutMs = 60000;
const int kExitTimeoutMs = 10000;
// Output left behind by something the child started is taken as it stands.
const int kOutputTimeoutMs = 5000;
const int kMinWindowSize = 300;
// Where a user id without an account is looked for.
const uid_t kFirstSpareUid = 50000, kLastSpareUid = 60000;
const int kDaemonGoneMs = 5000;
// A window with fewer colours than this shows nothing yet.
const int kDrawnColours = 8;
// The window's title in English: other test programs share the display.
const char kTitle[] = "Wyx Ruzudevuvad Uzederu";
// The window's name in the element trees the test build publishes.
const char kWindowDialog[] = "wyxpermissionscreator";
// Passed on from the test's own environment: the display, the mark by which
// the test runner ends daemons left behind, the sanitizers' settings.
const char* const kPassedOn[] = {"DISPLAY", "KT_SCRATCH", "ASAN_OPTIONS", "LSAN_OPTIONS",
                                 "UBSAN_OPTIONS"};

// GNUstep's daemons (the pasteboard's gpbs, gdnc) outlive the program that
// started them: those started with a temporary directory inside the test's
// tree are ended with the test, and awaited.
void endDaemonsBelow(const std::string& root) {
  std::string mark = "TEMP=" + root + "/";
  std::vector<pid_t> left;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* d = readdir(proc)) {
      pid_t pid = atoi(d->d_name);
      if (pid <= 0 || pid == getpid()) continue;
      std::string env = readFile(std::string("/proc/") + d->d_name + "/environ");
      std::string entries = std::string(1, '\0') + env;
      if (entries.find(std::string(1, '\0') + mark) != std::string::npos && kill(pid, SIGTERM) == 0)
        left.push_back(pid);
    }
    closedir(proc);
  }
  for (pid_t pid : left)
    if (!waitForGone(pid, kDaemonGoneMs)) ADD_FAILURE() << "daemon " << pid << " did not end";
}

// Saves the window as shot after each ping its program answers, until the shot
// shows something or no answer comes by the deadline (steady-clock ms). A ping is
// read once the program has dispatched what it read before: its first frame comes
// with an event that follows the map.
void saveOnceDrawn(xwindow::XWindowWatch& watch, const xwindow::MappedWindow& window,
                   const char* shot, long long deadline) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  platform::XPing ping(display);
  for (;;) {
    ping.send(window.id);
    if (!ping.answered(deadline - nowMs())) break;
    if (watch.savePng(window, shot) && countColours(shot) > kDrawnColours) break;
  }
  XCloseDisplay(display);
}

std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (const std::string& s : strings) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

}  // namespace

const char kErrorLineHead[] =
    "<11> [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z "
    "[^ ]* wyxpermissionscreator\\[[0-9]+\\]: ";

bool matches(const std::string& text, const char* pattern) {
  regex_t re;
  if (regcomp(&re, pattern, REG_EXTENDED) != 0) return false;
  bool found = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&re);
  return found;
}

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

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void ProgramFixture::SetUp() {
  // Below /tmp itself: the test's own scratch directory is closed to nobody.
  char templ[] = "/tmp/wyx-program.XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  root_ = templ;
  home_ = root_ + "/home";
  systemDir_ = root_ + "/etc";
  uid_ = getuid();
  gid_ = getgid();
  if (geteuid() == 0) {
    passwd* pw = getpwnam("nobody");
    ASSERT_NE(nullptr, pw);
    uid_ = pw->pw_uid;
    gid_ = pw->pw_gid;
  }
  giveToChild(root_);
  makeDirs(home_);
  makeDirs(systemDir_);
  makeDirs(root_ + "/tmp");
  chmod((root_ + "/tmp").c_str(), 0700);
}

void ProgramFixture::TearDown() {
  if (!root_.empty()) endDaemonsBelow(root_);
  if (!root_.empty() && system(("rm -rf '" + root_ + "'").c_str()) != 0)
    ADD_FAILURE() << "could not remove " << root_;
}

bool ProgramFixture::useUserWithoutAccount() {
  if (geteuid() != 0) return false;
  for (uid_t uid = kFirstSpareUid; uid < kLastSpareUid; ++uid) {
    if (getpwuid(uid)) continue;
    uid_ = uid;
    gid_ = gid_t(uid);
    for (const std::string& dir : {root_, home_, systemDir_, root_ + "/tmp"}) giveToChild(dir);
    return true;
  }
  return false;
}

void ProgramFixture::giveToChild(const std::string& path) const {
  if (geteuid() == 0 && chown(path.c_str(), uid_, gid_) != 0)
    ADD_FAILURE() << "could not give " << path << " to the child's user";
}

void ProgramFixture::makeDirs(const std::string& path) const {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i != path.size() && path[i] != '/') continue;
    std::string dir = path.substr(0, i);
    if (dir.size() <= root_.size()) continue;  // only inside the tree
    if (mkdir(dir.c_str(), 0755) == 0) giveToChild(dir);
  }
}

void ProgramFixture::writeFile(const std::string& path, const std::string& data) const {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    if (!out) ADD_FAILURE() << "could not write " << path;
  }
  giveToChild(path);
}

std::vector<std::string> ProgramFixture::environment(const Env& extra) const {
  Env vars = {{"HOME", home_},
              {"GNUSTEP_USER_ROOT", home_ + "/GNUstep"},
              // GNUstep's own temporary files, private to the run.
              {"TEMP", root_ + "/tmp"},
              {"TMP", root_ + "/tmp"},
              {"TZ", "UTC"},
              {"LANG", "C"},
              {"PATH", "/usr/bin:/bin"}};
  if (testBuild_) vars.emplace_back(kSystemDirEnv, systemDir_);
  for (const char* name : kPassedOn) {
    if (const char* v = getenv(name)) vars.emplace_back(name, v);
  }
  std::vector<std::string> env;
  for (const auto& kv : vars) {
    bool replaced = false;
    for (const auto& e : extra) replaced = replaced || e.first == kv.first;
    for (const std::string& name : unset_) replaced = replaced || name == kv.first;
    if (!replaced) env.push_back(kv.first + "=" + kv.second);
  }
  for (const auto& kv : extra) env.push_back(kv.first + "=" + kv.second);
  return env;
}

Result ProgramFixture::run(const std::vector<std::string>& args, const Env& env) {
  return launch(args, env, Pipes, false, nullptr);
}

Result ProgramFixture::runUntilWindow(const std::vector<std::string>& args, const Env& env,
                                      const char* shot) {
  return launch(args, env, Pipes, true, shot);
}

Result ProgramFixture::runOnTerminal(const std::vector<std::string>& args, const Env& env,
                                     bool untilWindow) {
  return launch(args, env, Terminal, untilWindow, nullptr);
}

pid_t ProgramFixture::forkChild(const char* program, const std::vector<std::string>& args,
                                const std::vector<std::string>& envStrings, Output output,
                                int* outFd, int* errFd, int* masterFd) {
  std::vector<std::string> argStrings(1, program);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  // Made before the fork: the child only switches user and executes.
  std::vector<char*> argv = pointers(argStrings), envp = pointers(envStrings);
  bool asNobody = geteuid() == 0;
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  pid_t pid;
  if (output == Terminal) {
    pid = forkpty(masterFd, nullptr, nullptr, nullptr);
  } else {
    if (pipe(out) != 0 || pipe(err) != 0) return -1;
    pid = fork();
  }
  if (pid == 0) {
    if (output == Pipes) {
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      close(out[1]);
      close(err[1]);
    }
    if (asNobody && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0))
      _exit(126);
    if (output == Pipes && !errFile_.empty()) {
      int fd = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
      close(fd);
    }
    execve(program, argv.data(), envp.data());
    _exit(127);
  }
  if (output == Pipes) {
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
      close(out[0]);
      close(err[0]);
    } else {
      *outFd = out[0];
      *errFd = err[0];
    }
  }
  return pid;
}

pid_t ProgramFixture::spawn(const std::vector<std::string>& args, const Env& env, int* outFd,
                            int* errFd) {
  std::vector<std::string> envStrings = environment(env);
  envStrings.push_back(std::string(kSystemDirEnv) + "=" + systemDir_);
  return forkChild(KT_TEST_BUILD_PATH, args, envStrings, Pipes, outFd, errFd, nullptr);
}

std::unique_ptr<LiveProgram> ProgramFixture::startLive(const std::vector<std::string>& args,
                                                       const Env& env) {
  std::string layoutFile = root_ + "/layout-" + std::to_string(++liveStarts_) + ".txt";
  Env withLayout = env;
  withLayout.emplace_back(kLayoutFileEnv, layoutFile);
  int out = -1, err = -1;
  pid_t pid = spawn(args, withLayout, &out, &err);
  return std::unique_ptr<LiveProgram>(new LiveProgram(pid, out, err, layoutFile));
}

std::unique_ptr<LiveProgram> ProgramFixture::startWindow(const std::vector<std::string>& args,
                                                         const Env& env) {
  std::unique_ptr<LiveProgram> p = startLive(args, env);
  EXPECT_TRUE(p->waitForWindow());
  EXPECT_TRUE(p->sync());
  EXPECT_TRUE(p->layout().hasDialog(kWindowDialog)) << p->err();
  return p;
}

Result ProgramFixture::launch(const std::vector<std::string>& args, const Env& env, Output output,
                              bool untilWindow, const char* shot) {
  Result r;
  // Listening before the child starts, so that no map is missed.
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) {
    ADD_FAILURE() << "no X display";
    return r;
  }
  const char* program = testBuild_ ? KT_TEST_BUILD_PATH : KT_PROGRAM_PATH;
  int out = -1, err = -1, master = -1;
  pid_t pid = forkChild(program, args, environment(env), output, &out, &err, &master);
  if (pid < 0) {
    ADD_FAILURE() << "could not start " << program;
    return r;
  }
  ChildProcess child(pid, output == Terminal ? master : out, output == Terminal ? -1 : err);
  bool exited = false;
  if (untilWindow) {
    r.mapped = watch.waitForMap(kWindowTimeoutMs, kMinWindowSize, r.window, kTitle);
    // Until the window shows something: it is mapped before its first frame.
    if (r.mapped && shot) {
      long long end = nowMs() + kWindowTimeoutMs;
      saveOnceDrawn(watch, r.window, shot, end);
    }
    // Closed as its user closes it; SIGTERM only for a program that shows no
    // window or does not end.
    if (r.mapped && watch.requestClose(r.window))
      exited = r.closed = child.waitForExit(kExitTimeoutMs);
    if (!exited) child.signal(SIGTERM);
  }
  if (!exited && !child.waitForExit(untilWindow ? kExitTimeoutMs : kRunTimeoutMs)) {
    ADD_FAILURE() << "the program did not end";
    child.kill();
  }
  child.finishOutput(kOutputTimeoutMs);
  r.out = child.out();
  r.err = child.err();
  r.status = child.status();
  if (!untilWindow) r.mapped = watch.waitForMap(0, kMinWindowSize, r.window, kTitle);
  return r;
}

}  // namespace wyxtest
