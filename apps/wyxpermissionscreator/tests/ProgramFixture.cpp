/*
 * Gives a test a temporary directory tree and runs the program there under an environment built
 * for it. Tests either let launch carry a run to its end and read the outcome from a Result, or
 * hold a running child through spawn, startLive and startWindow; both ways meet in childSpec and
 * environment. When the tests run as root, the child gets the user in uid_ and gid_, and what the
 * fixture creates is handed to that user. SetUp has to come first, since the paths start from
 * root_; TearDown ends leftover daemons and then removes the tree.
 */
#include "ProgramFixture.h"

#include <png.h>
#include <pwd.h>
#include <regex.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LiveProgram.h"
#include "testbuild/LayoutSeam.h"
#include "testbuild/SystemDirSeam.h"
#include "testing/TempDir.h"
#include "testing/platform/MarkedProcesses.h"
#include "testing/platform/PrivateGnustep.h"
#include "testing/xwindow/WindowDrawn.h"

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
// The window's title in English: other test programs share the display.
const char kTitle[] = "Wyx Ruzudevuvad Uzederu";
// Passed on from the test's own environment: the display, the mark by which
// the test runner ends daemons left behind, the sanitizers' settings.
const char* const kPassedOn[] = {"DISPLAY", "KT_SCRATCH", "ASAN_OPTIONS", "LSAN_OPTIONS",
                                 "UBSAN_OPTIONS"};

}  // namespace

const char kErrorLineHead[] =
    "<11> [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z "
    "[^ ]* wyxpermissionscreator\\[[0-9]+\\]: ";

// Without REG_NEWLINE, ^ and $ stand for the ends of the whole text rather than of each line. A
// pattern that does not compile gives false, like one not found.
bool matches(const std::string& text, const char* pattern) {
  regex_t re;
  if (regcomp(&re, pattern, REG_EXTENDED) != 0) return false;
  bool found = regexec(&re, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&re);
  return found;
}

// Counts coarse colours, so slight shading does not add up: each channel keeps its top 5 bits,
// which makes 32768 possible keys. Returns -1 for a file that cannot be read as PNG.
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
    // 255,128,7 becomes 31, 16 and 0, key 31 * 1024 + 16 * 32 = 32256; 255,130,3 falls on the same
    // key.
    int key = (pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | pixels[i + 2] >> 3;
    if (!seen[key]) {
      seen[key] = true;
      n++;
    }
  }
  return n;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A file that cannot be opened reads as empty, which parseLayout turns into an invalid layout, so
// a waiting LiveProgram simply goes on waiting.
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
  // Set only once the directory exists; TearDown takes an empty root_ to mean there is nothing to
  // clean up.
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
  // mkdtemp leaves the directory closed to all but its owner, so the child's user must own it
  // before anything runs there.
  giveToChild(root_);
  gnustep_.reset(new kttest::PrivateGnustep(root_, uid_, gid_));
  ASSERT_TRUE(gnustep_->ok());
  makeDirs(systemDir_);
}

void ProgramFixture::TearDown() {
  // GNUstep's daemons (the pasteboard's gpbs, gdnc) outlive the program that
  // started them: those of the test's runs are ended with the test, and awaited.
  std::string left;
  // Daemons are told by the TEMP variable that names root_, and they have to end before the tree
  // is removed, or they could still write into it.
  if (!root_.empty() && !kttest::endMarkedProcesses("TEMP", root_, kDaemonGoneMs, &left))
    ADD_FAILURE() << left;
  if (!root_.empty() && !kttest::removeTree(root_)) ADD_FAILURE() << "could not remove " << root_;
}

bool ProgramFixture::useUserWithoutAccount() {
  if (geteuid() != 0) return false;
  for (uid_t uid = kFirstSpareUid; uid < kLastSpareUid; ++uid) {
    if (getpwuid(uid)) continue;
    uid_ = uid;
    gid_ = gid_t(uid);
    // giveToChild does not go into directories, so each is handed over by itself. Files written
    // earlier keep their former owner, so this method has to be called before writing any.
    for (const std::string& dir : {root_, home_, systemDir_, root_ + "/tmp"}) giveToChild(dir);
    return true;
  }
  return false;
}

std::string ProgramFixture::useOwnWrapper() {
  namespace fs = std::filesystem;
  const fs::path shared = fs::path(KT_TEST_BUILD_PATH).parent_path();
  const fs::path wrapper = fs::path(root_) / "wrapper" / shared.filename();
  // A wrapper an earlier case damaged is made anew; a closed folder is opened
  // first, so that it can be removed whoever runs the test.
  std::error_code ignored;
  fs::permissions(wrapper / KT_BUNDLE_IMAGE_DIR, fs::perms::owner_all, fs::perm_options::add,
                  ignored);
  fs::remove_all(wrapper);
  fs::create_directories(wrapper);
  const fs::path program = wrapper / fs::path(KT_TEST_BUILD_PATH).filename();
  std::error_code linked;
  // A hard link shares its content with the shared build, so the program must not be changed in
  // place; where linking fails, as across file systems, a copy does.
  fs::create_hard_link(KT_TEST_BUILD_PATH, program, linked);
  if (linked) fs::copy_file(KT_TEST_BUILD_PATH, program);
  // The links of the shared wrapper are followed: the copies are the test's.
  for (const char* part : {"Info-gnustep.plist", KT_BUNDLE_IMAGE_DIR})
    fs::copy(shared / part, wrapper / part, fs::copy_options::recursive);
  fs::create_symlink(KT_CLIPBOARD_KEEPER_PATH, wrapper / "wyxclipboard");
  // From here on launch takes the wrapper's program, and environment passes systemDir_ to it.
  testBuild_ = true;
  ownProgram_ = program.string();
  return wrapper.string();
}

// Giving files away takes root; otherwise the child runs as the test's own user and owns them
// already.
void ProgramFixture::giveToChild(const std::string& path) const {
  if (geteuid() == 0 && chown(path.c_str(), uid_, gid_) != 0)
    ADD_FAILURE() << "could not give " << path << " to the child's user";
}

// With root_ "/tmp/r" and path "/tmp/r/a/b", the prefixes "/tmp" and "/tmp/r" are passed over by
// their length, then "/tmp/r/a" and "/tmp/r/a/b" are made. The path therefore has to lie below
// root_; a directory that exists keeps its owner.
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

Env ProgramFixture::privateDirs(const std::string& dir) const {
  makeDirs(dir);
  // The daemons its programs start end with the test's, swept below root().
  return kttest::PrivateGnustep(dir, uid_, gid_).env();
}

std::vector<std::string> ProgramFixture::environment(const Env& extra) const {
  Env vars = gnustep_->env();
  vars.insert(vars.end(), {{"TZ", "UTC"}, {"LANG", "C"}, {"PATH", "/usr/bin:/bin"}});
  if (testBuild_) vars.emplace_back(kSystemDirEnv, systemDir_);
  for (const char* name : kPassedOn) {
    if (const char* v = getenv(name)) vars.emplace_back(name, v);
  }
  std::vector<std::string> env;
  for (const auto& kv : vars) {
    // Drops a default that extra or unset_ names, so extra with LANG=de leaves one LANG entry, not
    // two. unset_ does not hold back what extra itself sets.
    bool replaced = false;
    for (const auto& e : extra) replaced = replaced || e.first == kv.first;
    for (const std::string& name : unset_) replaced = replaced || name == kv.first;
    if (!replaced) env.push_back(kv.first + "=" + kv.second);
  }
  for (const auto& kv : extra) env.push_back(kv.first + "=" + kv.second);
  return env;
}

Result ProgramFixture::run(const std::vector<std::string>& args, const Env& env) {
  return launch(args, env, kttest::ChildSpec::Collected, false, nullptr);
}

Result ProgramFixture::runUntilWindow(const std::vector<std::string>& args, const Env& env,
                                      const char* shot) {
  return launch(args, env, kttest::ChildSpec::Collected, true, shot);
}

Result ProgramFixture::runOnTerminal(const std::vector<std::string>& args, const Env& env,
                                     bool untilWindow) {
  return launch(args, env, kttest::ChildSpec::Terminal, untilWindow, nullptr);
}

kttest::ChildSpec ProgramFixture::childSpec(const char* program,
                                            const std::vector<std::string>& args, const Env& env,
                                            kttest::ChildSpec::Output output) const {
  kttest::ChildSpec spec;
  spec.program = program;
  spec.args = args;
  spec.env = environment(env);
  spec.output = output;
  if (geteuid() == 0) {
    spec.uid = uid_;
    spec.gid = gid_;
  }
  if (output == kttest::ChildSpec::Collected) spec.errorFile = errFile_;
  return spec;
}

kttest::ChildSpec ProgramFixture::testBuild(const std::vector<std::string>& args,
                                            const Env& env) const {
  Env withSystemDir = env;
  // Passed as extra because this runs the test build whatever testBuild_ says; when environment
  // adds the variable as well, its copy gives way to this one.
  withSystemDir.emplace_back(kSystemDirEnv, systemDir_);
  return childSpec(KT_TEST_BUILD_PATH, args, withSystemDir, kttest::ChildSpec::Collected);
}

std::unique_ptr<kttest::ChildProcess> ProgramFixture::spawn(const std::vector<std::string>& args,
                                                            const Env& env) {
  return std::unique_ptr<kttest::ChildProcess>(new kttest::ChildProcess(testBuild(args, env)));
}

std::unique_ptr<LiveProgram> ProgramFixture::startLive(const std::vector<std::string>& args,
                                                       const Env& env) {
  // A file of its own for every start, so a second program is not judged by the layout the first
  // one left behind. It lies in root_, where the child may create files.
  std::string layoutFile = root_ + "/layout-" + std::to_string(++liveStarts_) + ".txt";
  Env withLayout = env;
  withLayout.emplace_back(kLayoutFileEnv, layoutFile);
  return std::unique_ptr<LiveProgram>(new LiveProgram(testBuild(args, withLayout), layoutFile));
}

std::unique_ptr<LiveProgram> ProgramFixture::startWindow(const std::vector<std::string>& args,
                                                         const Env& env) {
  std::unique_ptr<LiveProgram> p = startLive(args, env);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value. After a
  // failure the test therefore goes on with the program as it is.
  EXPECT_TRUE(p->waitForWindow());
  EXPECT_TRUE(p->sync());
  EXPECT_TRUE(p->layout().hasDialog(kWindowDialog)) << p->err();
  return p;
}

Result ProgramFixture::launch(const std::vector<std::string>& args, const Env& env,
                              kttest::ChildSpec::Output output, bool untilWindow,
                              const char* shot) {
  Result r;
  // Listening before the child starts, so that no map is missed.
  xwindow::XWindowWatch watch(nullptr);
  if (!watch.ok()) {
    ADD_FAILURE() << "no X display";
    return r;
  }
  const char* program = !ownProgram_.empty() ? ownProgram_.c_str()
                        : testBuild_         ? KT_TEST_BUILD_PATH
                                             : KT_PROGRAM_PATH;
  kttest::ChildProcess child(childSpec(program, args, env, output));
  if (child.pid() < 0) {
    ADD_FAILURE() << "could not start " << program;
    return r;
  }
  bool exited = false;
  if (untilWindow) {
    r.mapped = watch.waitForMap(kWindowTimeoutMs, kMinWindowSize, r.window, kTitle);
    if (r.mapped && shot) {
      xwindow::Drawn drawn = xwindow::waitUntilDrawn(watch, r.window, kWindowTimeoutMs);
      if (!drawn.failure.empty() || !xwindow::writePng(drawn.pixels, shot))
        ADD_FAILURE() << "no screenshot of the window: " << drawn.failure;
    }
    // Closed as its user closes it; SIGTERM only for a program that shows no
    // window or does not end.
    if (r.mapped && watch.requestClose(r.window))
      exited = r.closed = child.waitForExit(kExitTimeoutMs);
    if (!exited) child.signal(SIGTERM);
  }
  // A window run that does not end on its close request has had 10 seconds for that and gets 10
  // more after SIGTERM; a run that should end by itself gets 60 in all.
  if (!exited && !child.waitForExit(untilWindow ? kExitTimeoutMs : kRunTimeoutMs)) {
    ADD_FAILURE() << "the program did not end";
    child.kill();
  }
  child.finishOutput(kOutputTimeoutMs);
  r.out = child.out();
  r.err = child.err();
  r.status = child.status();
  // A wait of 0 only looks at maps that have already come, so a run expected to print and exit
  // reveals whether it opened a window.
  if (!untilWindow) r.mapped = watch.waitForMap(0, kMinWindowSize, r.window, kTitle);
  return r;
}

}  // namespace wyxtest
