/*
 * Checks that a file written through a temporary sibling replaces its target only on commit. Each
 * test prepares target or tmpPath on disk, writes through the object's fp and then looks at both
 * paths. Leaving the scope without a successful commit must remove the temporary file and keep the
 * old target. The later tests force stat, flush and close to fail, to see what is thrown, logged
 * and cleaned up.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "plat/fileOps.h"
#include "testing/files.h"
#include "plat/Exception.h"
#include "plat/TransactedFile.h"

namespace plat {
namespace {

using kttest::filesCapture;
using kttest::modeOf;
using kttest::readFile;
using kttest::ScopedLog;
using kttest::TempDir;
using kttest::writeFile;

class TransactedFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The expected modes depend on the umask: with 022 a new file gets 0666 & ~022 = 0644. The
    // umask belongs to the whole process, so TearDown puts the old one back.
    oldMask = umask(022);
    target = tmp / "target";
    // Must match the name TransactedFile builds, since the tests plant stale files there and check
    // that it is gone.
    tmpPath = target + ".tmp";
  }
  void TearDown() override { umask(oldMask); }

  TempDir tmp;
  mode_t oldMask;
  std::string target;
  std::string tmpPath;
};

// The inner scope makes the destructor run before the target is checked.
TEST_F(TransactedFileTest, WithoutCommitTheTargetIsUntouched) {
  writeFile(target, "old");
  {
    TransactedFile tf(target.c_str(), 0);
    fputs("new", tf.fp);
    EXPECT_TRUE(kttest::modeOf(tmpPath) != mode_t(-1)) << "writes go to the temporary file";
  }
  EXPECT_EQ("old", readFile(target));
  EXPECT_FALSE(pathExists(tmpPath.c_str()));
}

TEST_F(TransactedFileTest, CommitReplacesTheTargetOnce) {
  writeFile(target, "old");
  writeFile(tmpPath, "stale temporary content");
  TransactedFile tf(target.c_str(), 0);
  fputs("new", tf.fp);
  EXPECT_EQ("old", readFile(target));
  tf.commit();
  EXPECT_EQ("new", readFile(target));
  EXPECT_FALSE(pathExists(tmpPath.c_str()));
  EXPECT_EQ(nullptr, tf.fp);
  EXPECT_EQ(nullptr, tf.getTmpPath());
  // A second commit finds fp already null and must leave the target as it is.
  tf.commit();
  EXPECT_EQ("new", readFile(target));
}

// With append, leftover content would give "stale new". From the second pass on the target already
// holds "new", so the result also shows that appending does not start from the target's content.
TEST_F(TransactedFileTest, AStaleTemporaryFileNeverReachesTheTarget) {
  for (int flags : {0, FilePtr::FlagAppend, FilePtr::FlagAppend | FilePtr::FlagPrivate}) {
    SCOPED_TRACE(flags);
    writeFile(tmpPath, "stale ");
    TransactedFile tf(target.c_str(), flags);
    fputs("new", tf.fp);
    tf.commit();
    EXPECT_EQ("new", readFile(target));
  }
}

// The private flag clears the group and other bits of the target's mode: 0644 becomes 0600 and
// 0755 becomes 0700. The mode is checked before writing, so private data is at no time in a file
// with wider permissions.
TEST_F(TransactedFileTest, TemporaryFileTakesTheTargetsPermissions) {
  struct Case {
    mode_t targetMode;  // 0: no target
    int flags;
    mode_t expected;
  } cases[] = {
      {0640, 0, 0640}, {0644, FilePtr::FlagPrivate, 0600}, {0755, FilePtr::FlagPrivate, 0700},
      {0, 0, 0644},    {0, FilePtr::FlagPrivate, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetMode);
    // Removes the previous case's target, whose mode would otherwise carry over into the cases
    // without a target.
    unlink(target.c_str());
    if (c.targetMode) {
      writeFile(target, "");
      chmod(target.c_str(), c.targetMode);
    }
    TransactedFile tf(target.c_str(), c.flags);
    EXPECT_EQ(c.expected, modeOf(tmpPath)) << "before anything is written";
    tf.commit();
    EXPECT_EQ(c.expected, modeOf(target));
  }
}

TEST_F(TransactedFileTest, AStaleTemporaryFileIsMadePrivate) {
  writeFile(tmpPath, "stale");
  // Opening an existing file keeps its mode, so 0600 can only come from an explicit change.
  chmod(tmpPath.c_str(), 0666);
  TransactedFile tf(target.c_str(), FilePtr::FlagPrivate);
  EXPECT_EQ(0600u, modeOf(tmpPath));
}

TEST_F(TransactedFileTest, OpenFailureThrowsAndLeavesNothing) {
  std::string inMissing = tmp / "missing/target";
  try {
    TransactedFile tf(inMissing.c_str(), 0);
    ADD_FAILURE() << "no exception";
  } catch (SystemException& e) {
    EXPECT_EQ(ENOENT, e.err);
    // The message names the temporary path, because that is the file being opened.
    EXPECT_EQ(0u, std::string(e.str()).find("Error opening \"" + inMissing + ".tmp\": "))
        << e.str();
  }
}

TEST_F(TransactedFileTest, PermissionProblemsAreLoggedAndTheFileStaysUsable) {
  kttest::CaptureDest& capture = filesCapture();
  ScopedLog log("TransactedFile:filesCapture:0");
  // The temporary path is a different name, so opening it still works although stat on the target
  // fails. Commit then replaces the link itself with the written file.
  ASSERT_EQ(0, symlink("target", target.c_str()));  // a link to itself: stat fails with ELOOP
  TransactedFile tf(target.c_str(), 0);
  ASSERT_TRUE(tf.fp);
  ASSERT_EQ(1u, capture.lines.size());
  EXPECT_EQ("TransactedFile", capture.lines[0].source);
  EXPECT_EQ(0u, capture.lines[0].text.find("fileCopyPerms/stat(" + target + "): "))
      << capture.lines[0].text;
  fputs("data", tf.fp);
  tf.commit();
  EXPECT_EQ("data", readFile(target));
}

TEST_F(TransactedFileTest, FailedFlushLeavesTheTargetAndRemovesTheTemporaryFile) {
  writeFile(target, "old");
  kttest::filesCapture();
  {
    TransactedFile tf(target.c_str(), 0);
    tf.logCloseErrors = false;
    FILE* full = fopen("/dev/full", "w");
    // Puts /dev/full behind the stream's descriptor, where every write fails with ENOSPC. The text
    // sits in the stdio buffer first, so the failure shows up at the flush in commit. The
    // duplicate stays open after full is closed.
    dup2(fileno(full), fileno(tf.fp));
    fclose(full);
    fputs("lost", tf.fp);
    EXPECT_THROW(tf.commit(), StdlibException);
    // The path must survive the failed commit, as the destructor needs it to remove the file.
    EXPECT_NE(nullptr, tf.getTmpPath());
  }
  EXPECT_EQ("old", readFile(target));
  EXPECT_FALSE(pathExists(tmpPath.c_str()));
}

// A stream whose close fails after everything was written.
ssize_t cookieWrite(void*, const char*, size_t n) { return ssize_t(n); }
// Counts its calls through the cookie and fails with EIO, which makes fclose on the stream fail.
int cookieCloseFails(void* closes) {
  ++*static_cast<int*>(closes);
  errno = EIO;
  return -1;
}

// After fclose the stream is gone even if the call failed, so a second fclose on it would be
// undefined. Commit must therefore null fp before the exception leaves it, and the count of 1
// shows that the destructor did not close again.
TEST_F(TransactedFileTest, FailedCloseIsNotRepeatedByTheDestructor) {
  writeFile(target, "old");
  int closes = 0;
  {
    TransactedFile tf(target.c_str(), 0);
    cookie_io_functions_t io = {nullptr, cookieWrite, nullptr, cookieCloseFails};
    FILE* failing = fopencookie(&closes, "w", io);
    // Closes the real stream before fp is overwritten, or its descriptor would leak.
    fclose(tf.fp);
    tf.fp = failing;
    fputs("data", tf.fp);
    try {
      tf.commit();
      ADD_FAILURE() << "no exception";
    } catch (SystemException& e) {
      EXPECT_EQ(0u, std::string(e.str()).find("fclose: ")) << e.str();
    }
    EXPECT_EQ(nullptr, tf.fp);
  }
  EXPECT_EQ(1, closes);
  EXPECT_EQ("old", readFile(target));
  EXPECT_FALSE(pathExists(tmpPath.c_str()));
}

}  // namespace
}  // namespace plat
