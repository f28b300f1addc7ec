/*
 * Exercises FilePtr, which wraps a stdio stream, against real files in a temporary directory: how
 * it opens, reads, changes streams and closes. The fixture clears the process umask for each test,
 * so permission bits on created files are exactly those the open asked for. Many checks put the
 * FilePtr in an inner block, because its destructor closes the stream and so flushes what fputs
 * left in the buffer before the file or log is examined. Failures to close or flush are provoked
 * with /dev/full, where writes fail with ENOSPC.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "plat/fileOps.h"
#include "testing/files.h"
#include "plat/Exception.h"
#include "plat/FilePtr.h"

namespace plat {
namespace {

using kttest::filesCapture;
using kttest::modeOf;
using kttest::readFile;
using kttest::ScopedLog;
using kttest::TempDir;
using kttest::writeFile;

class FilePtrTest : public ::testing::Test {
protected:
  // The umask belongs to the whole process, so TearDown must put the old value back or later tests
  // would create files under a mask of 0.
  void SetUp() override { oldMask = umask(0); }
  void TearDown() override { umask(oldMask); }

  TempDir tmp;
  mode_t oldMask;
};

// Tries one open and reports the outcome as a message plus an errno. Success gives "" and 0, and
// the stream is closed again before returning. The text is copied into a std::string while the
// exception is still alive.
std::string openError(const std::string& path, int mode, int flags, int* err) {
  try {
    FilePtr f(path.c_str(), mode, flags);
  } catch (SystemException& e) {
    *err = e.err;
    return e.str();
  }
  *err = 0;
  return "";
}

TEST_F(FilePtrTest, DashStandsForStandardInputOrOutput) {
  try {
    // "-" selects stdin for reading and stdout for writing, so a mode asking for both has no
    // stream to map to and must throw.
    FilePtr f("-", FilePtr::ModeReadWrite, 0);
    ADD_FAILURE() << "no exception";
  } catch (Exception& e) {
    EXPECT_STREQ("Invalid mode for stdin/stdout", e.str());
  }
  {
    FilePtr in("-", FilePtr::ModeRead, 0);
    EXPECT_EQ(stdin, in.fp);
    EXPECT_FALSE(in.owns);
    FilePtr out("-", FilePtr::ModeWrite, FilePtr::FlagAppend);
    EXPECT_EQ(stdout, out.fp);
  }
  // Both objects are destroyed by now. F_GETFD returns -1 on a closed descriptor, so this shows
  // that a stream not owned survives its FilePtr.
  EXPECT_NE(-1, fcntl(fileno(stdin), F_GETFD)) << "standard input was closed";
  EXPECT_NE(-1, fcntl(fileno(stdout), F_GETFD)) << "standard output was closed";
}

TEST_F(FilePtrTest, ModesAndFlags) {
  std::string f = tmp / "f";
  struct Case {
    const char* before;  // null: no file
    int mode;
    int flags;
    const char* write;
    // Read-write without FlagTruncate overwrites from offset 0 and keeps the rest: "N" over "old"
    // leaves "Nld". Plain write mode truncates unless FlagAppend is given.
    const char* after;
  } cases[] = {
      {"old", FilePtr::ModeWrite, 0, "new", "new"},
      {nullptr, FilePtr::ModeWrite, 0, "new", "new"},
      {"old", FilePtr::ModeWrite, FilePtr::FlagAppend, "+", "old+"},
      {"old", FilePtr::ModeReadWrite, FilePtr::FlagTruncate, "n", "n"},
      {"old", FilePtr::ModeReadWrite, FilePtr::FlagCreate, "N", "Nld"},
      {nullptr, FilePtr::ModeReadWrite, FilePtr::FlagCreate, "c", "c"},
      {"old", FilePtr::ModeReadWrite, 0, "X", "Xld"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.flags));
    // The previous case leaves its file behind, so it is removed first; otherwise a case with a
    // null "before" would not test creation.
    unlink(f.c_str());
    if (c.before) writeFile(f, c.before);
    {
      FilePtr fp(f.c_str(), c.mode, c.flags);
      ASSERT_TRUE(fp.fp);
      EXPECT_TRUE(fp.owns);
      // Close-on-exec must be set in every mode, so that programs started later do not inherit the
      // descriptor.
      EXPECT_TRUE(fcntl(fileno(fp.fp), F_GETFD) & FD_CLOEXEC);
      fputs(c.write, fp.fp);
    }
    EXPECT_EQ(c.after, readFile(f));
  }
}

TEST_F(FilePtrTest, CreatedFilesArePrivateOnRequest) {
  { FilePtr a((tmp / "private").c_str(), FilePtr::ModeWrite, FilePtr::FlagPrivate); }
  { FilePtr b((tmp / "shared").c_str(), FilePtr::ModeWrite, 0); }
  // With a umask of 0 these are the requested modes themselves: owner only with FlagPrivate,
  // otherwise 0664.
  EXPECT_EQ(0600u, modeOf(tmp / "private"));
  EXPECT_EQ(0664u, modeOf(tmp / "shared"));
}

TEST_F(FilePtrTest, OpenFailures) {
  std::string none = tmp / "none";
  int err;
  std::string msg = openError(none, FilePtr::ModeRead, 0, &err);
  // A find result of 0 means the message starts with this text; the system's reason after it is
  // left unchecked.
  EXPECT_EQ(0u, msg.find("Error opening \"" + none + "\": ")) << msg;
  EXPECT_EQ(ENOENT, err);
  openError(none, FilePtr::ModeReadWrite, 0, &err);
  EXPECT_EQ(ENOENT, err) << "read-write without create does not create";
  // The file now exists, so the next failure can come only from the mode and not from a missing
  // path.
  writeFile(none, "");
  openError(none, 7, 0, &err);
  EXPECT_EQ(EINVAL, err) << "an unknown mode fails";

  // With FlagNoThrow a failed open is seen through a null fp and isOpen(), so callers must check
  // before using the stream.
  FilePtr quiet((tmp / "dir/none").c_str(), FilePtr::ModeRead, FilePtr::FlagNoThrow);
  EXPECT_EQ(nullptr, quiet.fp);
  EXPECT_FALSE(quiet.isOpen());
}

// Reading never blocks in the open and takes only a regular file, also
// through a link; what stands there instead is named.
TEST_F(FilePtrTest, ReadingTakesOnlyARegularFile) {
  std::string pipe = tmp / "pipe", dir = tmp / "dir", file = tmp / "file";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
  writeFile(file, "text");
  ASSERT_EQ(0, symlink(pipe.c_str(), (tmp / "toPipe").c_str()));
  ASSERT_EQ(0, symlink(file.c_str(), (tmp / "toFile").c_str()));
  struct Case {
    std::string path;
    const char* kind;  // null: read
  } cases[] = {
      {file, nullptr},        {tmp / "toFile", nullptr},
      {pipe, "a named pipe"}, {tmp / "toPipe", "a named pipe"},
      {dir, "a directory"},   {"/dev/null", "a device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      FilePtr fp(c.path.c_str(), FilePtr::ModeRead, 0);
      EXPECT_EQ(nullptr, c.kind);
      // The stream handed out must be in blocking mode, or later reads could fail with EAGAIN
      // instead of waiting.
      EXPECT_EQ(0, fcntl(fileno(fp.fp), F_GETFL) & O_NONBLOCK);
      EXPECT_EQ(4, fp.readAll(100).size);
    } catch (Exception& e) {
      // This assertion leaves the test when an expected read throws, before the null kind could be
      // used to build the message below.
      ASSERT_NE(nullptr, c.kind) << e.str();
      EXPECT_TRUE(e.isType("NotRegularFile"));
      EXPECT_EQ("\"" + c.path + "\" is " + c.kind + ", not a regular file; it is not read",
                std::string(e.str()));
    }
    FilePtr quiet(c.path.c_str(), FilePtr::ModeRead, FilePtr::FlagNoThrow);
    EXPECT_EQ(c.kind == nullptr, quiet.isOpen());
  }
}

// Only the "\n" is removed, so "c\r" keeps its carriage return. The invalid byte 0xff comes back
// as the UTF-8 replacement character, ef bf bd. The 300-character line must arrive whole, and the
// last line counts even without a newline.
TEST_F(FilePtrTest, ReadLine) {
  std::string f = tmp / "lines";
  std::string longLine(300, 'x');
  writeFile(f, "a\n\n" + longLine +
                   "\nc\r\n\xff"
                   "z\nb");
  FilePtr fp(f.c_str(), FilePtr::ModeRead, 0);
  DString line;
  const char* expected[] = {"a", "", longLine.c_str(), "c\r", "\xef\xbf\xbdz", "b"};
  for (const char* e : expected) {
    ASSERT_TRUE(fp.readLine(line));
    EXPECT_STREQ(e, line.c_str());
  }
  // At the end of the file the line is emptied rather than left holding "b", and asking again
  // stays false.
  EXPECT_FALSE(fp.readLine(line));
  EXPECT_STREQ("", line.c_str());
  EXPECT_FALSE(fp.readLine(line));
}

TEST_F(FilePtrTest, ReadAll) {
  std::string f = tmp / "data";
  writeFile(f, std::string("0123456789", 10));
  {
    FilePtr fp(f.c_str(), FilePtr::ModeRead, 0);
    // The limit is inclusive: 10 bytes pass with a limit of 10, while the same file is refused
    // below with a limit of 5.
    MBuf<unsigned char> all = fp.readAll(10);
    EXPECT_EQ("0123456789", std::string(reinterpret_cast<char*>(all.data), all.size));
  }
  {
    FilePtr fp(f.c_str(), FilePtr::ModeRead, 0);
    try {
      fp.readAll(5);
      ADD_FAILURE() << "no exception";
    } catch (Exception& e) {
      EXPECT_STREQ("Error: file is too large (10 > 5)", e.str());
    }
  }
  {
    // A short read yields only the bytes read, none undefined.
    FilePtr fp(f.c_str(), FilePtr::ModeRead, 0);
    // The file holds 10 bytes but only 3 remain after offset 7, so the returned size must be 3
    // rather than the file's size.
    fseek(fp.fp, 7, SEEK_SET);
    MBuf<unsigned char> rest = fp.readAll(100);
    EXPECT_EQ("789", std::string(reinterpret_cast<char*>(rest.data), rest.size));
  }
  writeFile(tmp / "empty", "");
  FilePtr fp((tmp / "empty").c_str(), FilePtr::ModeRead, 0);
  try {
    // An empty file is not an empty result here: readAll throws, so callers that accept empty
    // files must handle that themselves.
    fp.readAll(100);
    ADD_FAILURE() << "no exception";
  } catch (SystemException& e) {
    EXPECT_EQ(0u, std::string(e.str()).find("Reading from file failed: ")) << e.str();
  }
}

TEST_F(FilePtrTest, ResetClosesTheOwnedStreamAndReportsItsFailure) {
  FILE* full = fopen("/dev/full", "w");
  ASSERT_TRUE(full);
  FilePtr fp(full, true);
  // The text stays in the stdio buffer, so the device's ENOSPC first appears when reset closes the
  // stream.
  fputs("pending", full);
  FILE* other = fopen((tmp / "other").c_str(), "w");
  try {
    fp.reset(other, true);
    ADD_FAILURE() << "no exception";
  } catch (SystemException& e) {
    EXPECT_EQ(ENOSPC, e.err);
    EXPECT_EQ(0u, std::string(e.str()).find("fclose: ")) << e.str();
  }
  EXPECT_EQ(other, fp.fp) << "the new stream is taken over first";
  // This closes "other", which fp owns despite the earlier throw. Passing false keeps the
  // destructor from closing stdout.
  fp.reset(stdout, false);
  EXPECT_EQ(stdout, fp.fp);
  EXPECT_FALSE(fp.owns);
}

TEST_F(FilePtrTest, DestructorLogsACloseFailure) {
  kttest::CaptureDest& capture = filesCapture();
  ScopedLog log("FilePtr:filesCapture:0");
  {
    FilePtr fp("/dev/full", FilePtr::ModeWrite, 0);
    // The write error surfaces in the destructor's close, which reports it as a log line and does
    // not throw.
    fputs("pending", fp.fp);
  }
  ASSERT_EQ(1u, capture.lines.size());
  EXPECT_EQ("FilePtr", capture.lines[0].source);
  EXPECT_EQ(0, capture.lines[0].level);
  EXPECT_EQ(0u, capture.lines[0].text.find("fclose: ")) << capture.lines[0].text;
  // 28 is ENOSPC on Linux.
  EXPECT_NE(std::string::npos, capture.lines[0].text.find("(28)"));

  capture.lines.clear();
  {
    FilePtr fp("/dev/full", FilePtr::ModeWrite, 0);
    fp.logCloseErrors = false;
    fputs("pending", fp.fp);
  }
  EXPECT_TRUE(capture.lines.empty());

  FilePtr flushing("/dev/full", FilePtr::ModeWrite, 0);
  fputs("pending", flushing.fp);
  try {
    flushing.flush();
    ADD_FAILURE() << "no exception";
  } catch (SystemException& e) {
    EXPECT_EQ(0u, std::string(e.str()).find("fflush: ")) << e.str();
  }
  // The stream is still on the full device and the log is still captured when flushing is
  // destroyed, so its close report is turned off.
  flushing.logCloseErrors = false;
}

}  // namespace
}  // namespace plat
