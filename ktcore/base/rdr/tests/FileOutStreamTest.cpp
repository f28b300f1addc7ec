/*
 * Checks when file output reaches the disk and what remains after a failure. Plain streams write
 * their pending bytes at destruction, while transacted ones leave the path alone until commit
 * renames a temporary file over it. Failures are provoked with /dev/full, a device that opens
 * normally but fails each write with ENOSPC. The inner blocks matter: their closing brace runs the
 * destructor, and the checks after it look at the result.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <unistd.h>

#include <string>

#include "plat/Exception.h"
#include "plat/fileOps.h"
#include "testing/files.h"
#include "rdr/FileOutStream.h"
#include "rdr/TransactedFileOutStream.h"

namespace rdr {
namespace {

using kttest::filesCapture;
using kttest::readFile;
using kttest::ScopedLog;
using kttest::TempDir;
using kttest::writeFile;

bool anyLineContains(const kttest::CaptureDest& dest, const std::string& text) {
  for (const auto& line : dest.lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

TEST(FileOutStream, PendingBytesAreWrittenAtDestruction) {
  TempDir tmp;
  std::string f = tmp / "out";
  {
    FileOutStream out(f.c_str());
    // The high byte goes first, so the value appears in the file as the text "ABCD".
    out.writeU32(0x41424344);
    out.writeBytes("ef", 2);
    EXPECT_EQ(6, out.pendingBytes());
  }
  EXPECT_EQ("ABCDef", readFile(f));
  {
    FileOutStream append(f.c_str(), plat::FilePtr::FlagAppend);
    append.writeU8('!');
  }
  EXPECT_EQ("ABCDef!", readFile(f));
}

TEST(FileOutStream, WriteFailureKeepsTheBytesPending) {
  FileOutStream out("/dev/full");
  out.getFile().logCloseErrors = false;
  std::string data(20000, 'x');
  try {
    // The error may come from either call, depending on how much is buffered before the first
    // write, so both stand inside the try.
    out.writeBytes(data.data(), int(data.size()));
    out.flush();
    ADD_FAILURE() << "no exception";
  } catch (plat::SystemException& e) {
    EXPECT_EQ(ENOSPC, e.err);
    EXPECT_EQ(0u, std::string(e.str()).find("writing to file failed: ")) << e.str();
  }
  EXPECT_GT(out.pendingBytes(), 0);
  // Detaches the file, so the destructor has nowhere to write the bytes that are still pending.
  out.reset(nullptr, false);
}

// A write error at destruction cannot be thrown, but it must leave a trace.
TEST(FileOutStream, DestructorLogsAWriteError) {
  kttest::CaptureDest& capture = filesCapture();
  ScopedLog log("FilePtr:filesCapture:0");
  {
    FileOutStream out("/dev/full");
    std::string data(10000, 'x');
    // This call must not throw. The failure is meant to happen in the destructor at the end of the
    // block.
    out.writeBytes(data.data(), int(data.size()));
  }
  EXPECT_TRUE(anyLineContains(capture, "writing to file failed: ")) << capture.lines.size();
}

TEST(TransactedFileOutStream, ReplacesThePathOnlyOnCommit) {
  TempDir tmp;
  std::string f = tmp / "conf";
  writeFile(f, "old");
  {
    TransactedFileOutStream out(f.c_str(), 0);
    // The block ends without commit, so these bytes must reach neither the path nor a leftover
    // temporary file.
    out.writeBytes("new", 3);
  }
  EXPECT_EQ("old", readFile(f));
  EXPECT_FALSE(plat::pathExists((f + ".tmp").c_str()));

  std::string big(50000, 'b');
  {
    TransactedFileOutStream out(f.c_str(), 0);
    out.writeBytes(big.data(), int(big.size()));
    out.writeBytes("end", 3);
    EXPECT_EQ("old", readFile(f));
    out.commit();
  }
  EXPECT_EQ(big + "end", readFile(f));
  EXPECT_FALSE(plat::pathExists((f + ".tmp").c_str()));
}

TEST(TransactedFileOutStream, FailedCommitLeavesThePathUntouched) {
  TempDir tmp;
  std::string f = tmp / "conf";
  writeFile(f, "old");
  filesCapture();
  {
    TransactedFileOutStream out(f.c_str(), 0);
    FILE* full = fopen("/dev/full", "w");
    std::string tmpPath = f + ".tmp";
    // Opening it shows that the temporary file exists while the stream is open, since the search
    // below compares descriptors against this path.
    FILE* probe = fopen(tmpPath.c_str(), "r");
    ASSERT_TRUE(probe);
    fclose(probe);
    // Every write of the temporary file now fails.
    int fd = -1;
    // The stream does not expose its descriptor, so it is found by comparing open descriptors with
    // the temporary file. The standard ones, 0 to 2, are passed over.
    for (int candidate = 3; candidate < 64; candidate++) {
      if (fcntl(candidate, F_GETFD) != -1 && plat::fileIsSameAsFd(candidate, tmpPath.c_str()))
        fd = candidate;
    }
    ASSERT_GE(fd, 0);
    // The FILE inside the transaction keeps its descriptor number, which now refers to /dev/full.
    // Closing full afterwards only closes the other descriptor.
    dup2(fileno(full), fd);
    fclose(full);
    out.writeBytes("new", 3);
    // commit flushes before it commits the transaction, so the failed write throws before any
    // rename. The destructor then removes the temporary file.
    EXPECT_THROW(out.commit(), plat::SystemException);
  }
  EXPECT_EQ("old", readFile(f));
  EXPECT_FALSE(plat::pathExists((f + ".tmp").c_str()));
}

}  // namespace
}  // namespace rdr
