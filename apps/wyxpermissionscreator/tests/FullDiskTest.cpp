// The program with HOME and its temporary directory on one full disk (a small
// file system of the test's own, mounted in a mount namespace of the test's
// thread and filled to the last block), where GNUstep's servers could register
// only empty names: one line names the full directory, then the program runs
// from a directory with room, or ends at once when there is none.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "testing/FullFileSystem.h"
#include "testing/platform/MarkedProcesses.h"
#include "ui/DisplayTemporaryDir.h"

namespace {

using wyxtest::Env;
using wyxtest::Result;

// Generous deadlines for what ends by itself: they fail loudly, never time.
const int kEndMs = 30000;
const int kOutputMs = 5000;
const int kRegisteredMs = 30000;
const char kNotificationServer[] = "/usr/bin/gdnc";
const char kErrorPriority[] = "<11> ";
const char kFullWhy[] = " as the display's own temporary directory (it is full)";

// The error lines say text and nothing else.
void expectOnlyErrorLine(const std::string& err, const std::string& text) {
  EXPECT_EQ(err.find(kErrorPriority), err.rfind(kErrorPriority)) << err;
  EXPECT_NE(err.find("]: " + text + "\n"), std::string::npos) << err;
}

class FullDisk : public wyxtest::ProgramFixture {
protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    struct stat owner;
    ASSERT_EQ(stat(home().c_str(), &owner), 0);
    gid_ = owner.st_gid;
    display_ = ui::displayTemporaryDirName(getenv("DISPLAY"));
    ASSERT_FALSE(display_.empty());
  }

  // A small file system for the child's user at dir (made when missing), filled
  // once GNUstep's directories for the runs are made below it in gnustep
  // (their variables in env). Check available(): false where none can be made.
  std::unique_ptr<kttest::FullFileSystem> fullDisk(const std::string& dir,
                                                   const std::string& gnustep, Env* env) const {
    makeDirs(dir);
    std::unique_ptr<kttest::FullFileSystem> disk(
        new kttest::FullFileSystem(dir, childUid(), gid_, buildTreeBelow(dir)));
    if (!disk->available()) return disk;
    *env = privateDirs(gnustep);
    disk->fill();
    if (!disk->available()) ADD_FAILURE() << disk->why();
    return disk;
  }
  // The top of the tree the tests were built in where it lies below dir (a
  // checkout in /tmp): the program must still be found once dir is covered.
  static std::string buildTreeBelow(const std::string& dir) {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    if (exe.compare(0, dir.size() + 1, dir + "/") != 0) return "";
    return exe.substr(0, exe.find('/', dir.size() + 1));
  }
  // A directory of the child's alone.
  void ownDir(const std::string& dir) const {
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0) << dir;
    ASSERT_EQ(chown(dir.c_str(), childUid(), gid_), 0) << dir;
  }
  std::string fallback(const std::string& root) const {
    return root + "/wyx-" + std::to_string(childUid()) + "/" + display_;
  }

  gid_t gid_ = 0;
  std::string display_;  // the name of the display's directory
};

}  // namespace

// The runtime directory has room: the window shows, with one line.
TEST_F(FullDisk, FullTemporaryDirectoryGivesWayToTheRuntimeDirectory) {
  const std::string full = root() + "/full";
  Env env;
  std::unique_ptr<kttest::FullFileSystem> disk = fullDisk(full, full + "/gs", &env);
  if (!disk->available()) GTEST_SKIP() << "no file system to fill: " << disk->why();
  const std::string runtime = root() + "/run";
  ownDir(runtime);
  env.emplace_back("XDG_RUNTIME_DIR", runtime);
  Result r = runUntilWindow({}, env);
  EXPECT_TRUE(r.mapped) << r.err;
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.status, 0) << r.err;
  expectOnlyErrorLine(r.err, "DisplayTemporaryDir: Passed over " + full + "/gs/tmp/" + display_ +
                                 kFullWhy + ": using " + fallback(runtime));
}

// One partition for everything: the runtime directory and the last resort
// (/tmp) are full too, and the program ends at once with one line.
TEST_F(FullDisk, WithRoomNowhereTheProgramEndsWithOneLine) {
  // Named as the test's tree, unique on the machine: the sweep below ends
  // only what this run started.
  const std::string gnustep = "/tmp/" + std::filesystem::path(root()).filename().string();
  Env env;
  std::unique_ptr<kttest::FullFileSystem> disk = fullDisk("/tmp", gnustep, &env);
  if (!disk->available()) GTEST_SKIP() << "no file system to fill: " << disk->why();
  const std::string runtime = gnustep + "/run";
  ownDir(runtime);
  env.emplace_back("XDG_RUNTIME_DIR", runtime);
  std::unique_ptr<kttest::ChildProcess> program = spawn({}, env);
  ASSERT_GT(program->pid(), 0);
  ASSERT_TRUE(program->waitForExit(kEndMs)) << "the program did not end";
  program->finishOutput(kOutputMs);
  EXPECT_EQ(program->status(), 1) << program->err();
  expectOnlyErrorLine(program->err(),
                      "DisplayTemporaryDir: Could not use " + gnustep + "/tmp/" + display_ +
                          kFullWhy + ", nor one in " + runtime +
                          " (it is full) or /tmp (it is full)" +
                          ": the program cannot start without room for its pasteboard "
                          "and notification servers");
  EXPECT_EQ(program->err().find("Uncaught"), std::string::npos) << program->err();
  std::string left;
  EXPECT_TRUE(kttest::endMarkedProcesses("TEMP", gnustep, kOutputMs, &left)) << left;
}

// Once space is freed a start takes GNUstep's directory again, past the empty
// name that a notification server started on the full disk registered (it
// could not write it) and that it holds while it runs.
TEST_F(FullDisk, AfterSpaceIsFreedAStartTakesTheTemporaryDirectoryAgain) {
  const std::string full = root() + "/full";
  Env env;
  std::unique_ptr<kttest::FullFileSystem> disk = fullDisk(full, full + "/gs", &env);
  if (!disk->available()) GTEST_SKIP() << "no file system to fill: " << disk->why();
  const std::string displayDir = full + "/gs/tmp/" + display_;
  const std::string names = displayDir + "/NSMessagePort/names";
  for (const std::string& dir : {displayDir, displayDir + "/NSMessagePort", names}) ownDir(dir);

  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, names.c_str(), IN_CLOSE_WRITE), 0);
  kttest::ChildSpec spec;
  spec.program = kNotificationServer;
  spec.args = {"--no-fork"};
  // As the program's would: it points TEMP at the display's directory.
  Env serverEnv = env;
  for (auto& variable : serverEnv)
    if (variable.first == "TEMP") variable.second = displayDir;
  spec.env = kttest::currentEnvironment(serverEnv);
  spec.output = kttest::ChildSpec::Discarded;
  spec.uid = childUid();
  spec.gid = gid_;
  kttest::ChildProcess server(spec);
  pollfd fds[] = {{watch, POLLIN, 0}, {server.exitFd(), POLLIN, 0}};
  const int ready = poll(fds, 2, kRegisteredMs);
  close(watch);
  ASSERT_TRUE(ready > 0 && (fds[0].revents & POLLIN)) << "the notification server registered "
                                                         "no name";
  size_t empty = 0;
  for (const auto& entry : std::filesystem::directory_iterator(names))
    empty += entry.is_regular_file() && entry.file_size() == 0;
  ASSERT_EQ(empty, 1u) << "no empty name left";

  disk->free();
  ASSERT_TRUE(disk->available()) << disk->why();
  Result r = runUntilWindow({}, env);
  EXPECT_TRUE(r.mapped) << r.err;
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find(kErrorPriority), std::string::npos) << r.err;
}
