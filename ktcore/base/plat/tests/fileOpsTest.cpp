/*
 * Runs the file functions against real files in a temporary directory and checks results,
 * permission bits, errno and message texts. Many operations come in two forms: the plain one
 * throws a SystemException, which errnoOf turns into a number to compare, and the try form reports
 * failure by its return value. Tests that depend on file ownership or on a second user begin with
 * FILES_REQUIRE_ROOT, and what that user must be refused runs inside runAsNobody, whose result
 * code tells which step went wrong. The tests of renaming without replacing are built on the hooks
 * from NoReplaceFallback.h.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

#include "testing/files.h"
#include "plat/Exception.h"
#include "plat/fileOps.h"
#include "rdr/EndOfStream.h"
#include "NoReplaceFallback.h"

namespace plat {
namespace {

using kttest::modeOf;
using kttest::ownerOf;
using kttest::readFile;
using kttest::runAsNobody;
using kttest::TempDir;
using kttest::writeFile;

// The errno of the SystemException thrown by f; 0 when none was thrown.
template <class F>
int errnoOf(F f, std::string* msg = nullptr) {
  // Only SystemException is caught; any other type passes through and fails the test. msg is
  // written only when something was caught, so a reused string otherwise keeps its old text.
  try {
    f();
  } catch (SystemException& e) {
    if (msg) *msg = e.str();
    return e.err;
  }
  return 0;
}

bool isCloseOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

class FileOps : public ::testing::Test {
protected:
  // A fixed umask makes the expected modes independent of the user's settings: 0777 less 022 is
  // the 0755 seen in the tests. The umask belongs to the whole process, so TearDown has to put the
  // old one back.
  void SetUp() override { oldMask = umask(022); }
  void TearDown() override { umask(oldMask); }

  TempDir tmp;
  mode_t oldMask;
};

TEST_F(FileOps, MkDirCreatesAndFixesExistingDirectories) {
  std::string d = tmp / "d";
  // The first flag asks for a private directory, the second for correcting one that exists. Only
  // both together change an existing mode: 0755 survives (true, false) and (false, true) and
  // becomes 0700 with (true, true). The result is true only when the directory was created.
  EXPECT_TRUE(mkDir(d.c_str(), true, false));
  EXPECT_EQ(0700u, modeOf(d));
  chmod(d.c_str(), 0755);
  EXPECT_FALSE(mkDir(d.c_str(), true, false));
  EXPECT_EQ(0755u, modeOf(d));
  EXPECT_FALSE(mkDir(d.c_str(), false, true));
  EXPECT_EQ(0755u, modeOf(d));
  EXPECT_FALSE(mkDir(d.c_str(), true, true));
  EXPECT_EQ(0700u, modeOf(d));

  std::string open = tmp / "open";
  EXPECT_TRUE(mkDir(open.c_str(), false, false));
  EXPECT_EQ(0755u, modeOf(open));
}

TEST_F(FileOps, MkDirReportsWhatStandsInTheWay) {
  std::string file = tmp / "file";
  writeFile(file, "x");
  std::string msg;
  // A regular file in the way is an error even when correcting is asked for, unlike an existing
  // directory.
  EXPECT_EQ(EEXIST, errnoOf([&] { mkDir(file.c_str(), true, true); }, &msg));
  EXPECT_EQ(0u, msg.find("mkDir(" + file + "): ")) << msg;
  // 17 is the value of EEXIST on Linux; the message carries the number beside the path.
  EXPECT_NE(std::string::npos, msg.find("(17)")) << msg;
  // mkDir creates just the last component, so a missing parent gives ENOENT.
  std::string orphan = tmp / "missing/child";
  EXPECT_EQ(ENOENT, errnoOf([&] { mkDir(orphan.c_str(), false, false); }));
}

TEST_F(FileOps, MkDirRecursiveCreatesAncestorsWithTheSameMode) {
  std::string deep = tmp / "a/b/c";
  EXPECT_TRUE(mkDirRecursive(deep.c_str(), true, true));
  EXPECT_EQ(0700u, modeOf(tmp / "a"));
  EXPECT_EQ(0700u, modeOf(tmp / "a/b"));
  EXPECT_EQ(0700u, modeOf(deep));
  EXPECT_FALSE(mkDirRecursive(deep.c_str(), true, true));

  chmod((tmp / "a").c_str(), 0755);
  chmod(deep.c_str(), 0755);
  EXPECT_FALSE(mkDirRecursive(deep.c_str(), true, true));
  EXPECT_EQ(0700u, modeOf(deep));
  EXPECT_EQ(0755u, modeOf(tmp / "a")) << "only the named directory is fixed";

  writeFile(tmp / "f", "");
  std::string below = tmp / "f/x/y";
  // f is a regular file, so nothing can exist below it and the error is ENOTDIR, not ENOENT.
  EXPECT_EQ(ENOTDIR, errnoOf([&] { mkDirRecursive(below.c_str(), false, false); }));
}

TEST_F(FileOps, MkDirMatchParentTakesOwnerAndMode) {
  FILES_REQUIRE_ROOT();
  uid_t nobodyUid = kttest::nobody()->pw_uid;
  gid_t nobodyGid = kttest::nobody()->pw_gid;
  std::string parent = tmp / "parent";
  ASSERT_EQ(0, mkdir(parent.c_str(), 0750));
  // chmod sets the exact mode, whereas mkdir is subject to the umask and would make 0755 out of
  // 0775.
  chmod(parent.c_str(), 0775);
  ASSERT_EQ(0, chown(parent.c_str(), nobodyUid, nobodyGid));

  std::string shared = parent + "/shared";
  EXPECT_TRUE(mkDirMatchParent(shared.c_str(), false));
  EXPECT_EQ(nobodyUid, ownerOf(shared));
  // 0755 is what the umask 022 leaves of the parent's 0775. With the second argument true, as for
  // own below, group and others get nothing.
  EXPECT_EQ(0755u, modeOf(shared));
  std::string own = parent + "/own";
  EXPECT_TRUE(mkDirMatchParent(own.c_str(), true));
  EXPECT_EQ(0700u, modeOf(own));
  EXPECT_FALSE(mkDirMatchParent(own.c_str(), true));
}

TEST_F(FileOps, RmDirDoesNotFollowLinks) {
  std::string outside = tmp / "outside";
  mkdir(outside.c_str(), 0700);
  writeFile(outside + "/keep", "k");
  std::string tree = tmp / "tree";
  mkDirRecursive((tree + "/sub/deeper").c_str(), false, false);
  writeFile(tree + "/sub/file", "f");
  // The link leads to a directory outside the tree. Removing the tree must delete the link itself
  // and leave the file keep behind it alone.
  ASSERT_EQ(0, symlink(outside.c_str(), (tree + "/sub/link").c_str()));

  std::string msg;
  EXPECT_EQ(ENOTEMPTY, errnoOf([&] { rmDir(tree.c_str(), false); }, &msg));
  EXPECT_EQ(0u, msg.find("rmDir(" + tree + "): ")) << msg;
  rmDir(tree.c_str(), true);
  EXPECT_FALSE(pathExists(tree.c_str()));
  EXPECT_EQ("k", readFile(outside + "/keep"));
  // The tree is gone by now, so the try form answers false where rmDir throws ENOENT.
  EXPECT_FALSE(tryRmDir(tree.c_str(), true));
  EXPECT_EQ(ENOENT, errnoOf([&] { rmDir(tree.c_str(), true); }));
}

TEST_F(FileOps, ChDirAndIsDirectory) {
  // The working directory belongs to the process, so it is saved here and restored below; later
  // tests would otherwise start inside a directory that is about to disappear.
  String cwd = getCwd();
  chDir(tmp.path().c_str());
  // The temporary directory may itself be reached through a link, so the expected path is resolved
  // before the comparison.
  EXPECT_STREQ(realPath(tmp.path().c_str()).c_str(), getCwd().c_str());
  EXPECT_TRUE(tryChDir(cwd.c_str()));
  EXPECT_FALSE(tryChDir((tmp / "none").c_str()));
  EXPECT_EQ(ENOENT, errnoOf([&] { chDir((tmp / "none").c_str()); }));
  writeFile(tmp / "f", "");
  EXPECT_TRUE(isDirectory(tmp.path().c_str()));
  EXPECT_FALSE(isDirectory((tmp / "f").c_str()));
  EXPECT_FALSE(isDirectory((tmp / "none").c_str()));
}

TEST_F(FileOps, FileExistsToleratesOnlyMissingPaths) {
  std::string f = tmp / "f";
  writeFile(f, "abc");
  EXPECT_TRUE(fileExists(f.c_str()));
  EXPECT_TRUE(fileExists(tmp.path().c_str()));
  EXPECT_FALSE(fileExists((tmp / "none").c_str()));
  // A path below a regular file fails with ENOTDIR, which counts as missing just as ENOENT does.
  EXPECT_FALSE(fileExists((f + "/below").c_str()));
  EXPECT_FALSE(pathExists((tmp / "none").c_str()));
  EXPECT_EQ(3, fileGetSize(f.c_str()));
  EXPECT_EQ(ENOENT, errnoOf([&] { fileGetSize((tmp / "none").c_str()); }));
}

TEST_F(FileOps, FileExistsThrowsWhenThePathCannotBeSearched) {
  FILES_REQUIRE_ROOT();
  // The other user must get through tmp itself, so that the refusal comes from closed with its
  // mode 0700.
  kttest::letOthersSearch(tmp.path());
  std::string closed = tmp / "closed";
  mkdir(closed.c_str(), 0700);
  std::string inside = closed + "/f";
  writeFile(inside, "");
  // The codes name the failing step: 1 for the wrong errno, 2 for the wrong message, 3 if
  // pathExists says true. The two functions differ here: fileExists throws on EACCES, while
  // pathExists answers false.
  int rc = runAsNobody([&] {
    std::string msg;
    if (errnoOf([&] { fileExists(inside.c_str()); }, &msg) != EACCES) return 1;
    if (msg.find("fileExists(" + inside + "): ") != 0) return 2;
    return pathExists(inside.c_str()) ? 3 : 0;
  });
  EXPECT_EQ(0, rc);
}

TEST_F(FileOps, FileTimesInWholeSecondsAndMicroseconds) {
  std::string f = tmp / "f";
  writeFile(f, "");
  // A tick is 100 ns. Times are stored in whole microseconds, so of 0.1234567 s the last digit is
  // cut and 123456000 ns remain.
  Ticks mtime = secondsToTicks(1700000000) + 1234567;  // 0.1234567 s
  Ticks atime = secondsToTicks(1600000000);
  fileSetTime(f.c_str(), mtime, atime);
  struct stat st;
  ASSERT_EQ(0, stat(f.c_str(), &st));
  EXPECT_EQ(1700000000, st.st_mtim.tv_sec);
  EXPECT_EQ(123456000, st.st_mtim.tv_nsec);
  EXPECT_EQ(1600000000, st.st_atim.tv_sec);
  // fileGetTime returns whole seconds, so the fraction set above is missing from the result.
  EXPECT_EQ(secondsToTicks(1700000000), fileGetTime(f.c_str()));

  fileSetTime(f.c_str(), mtime);
  ASSERT_EQ(0, stat(f.c_str(), &st));
  EXPECT_EQ(1700000000, st.st_atim.tv_sec) << "atime 0 takes mtime";
  std::string msg;
  std::string none = tmp / "none";
  EXPECT_EQ(ENOENT, errnoOf([&] { fileSetTime(none.c_str(), mtime); }, &msg));
  EXPECT_EQ(0u, msg.find("fileSetTime(" + none + "): ")) << msg;
  EXPECT_EQ(ENOENT, errnoOf([&] { fileGetTime(none.c_str()); }));
}

TEST_F(FileOps, OpenedDescriptorsAndStreamsAreCloseOnExec) {
  std::string f = tmp / "f";
  FILE* fp = fopenCloexec(f.c_str(), O_WRONLY | O_CREAT, "w", 0600);
  ASSERT_TRUE(fp);
  EXPECT_TRUE(isCloseOnExec(fileno(fp)));
  EXPECT_EQ(0600u, modeOf(f));
  fclose(fp);

  int fd = fileOpenFd(f.c_str(), O_RDONLY, 0);
  EXPECT_TRUE(isCloseOnExec(fd));
  close(fd);
  fd = tryFileOpenFd(f.c_str(), O_RDONLY, 0);
  EXPECT_TRUE(isCloseOnExec(fd));
  close(fd);

  // A refused mode text closes the descriptor again and keeps fdopen's errno.
  int probe = dup(0);
  // dup returns the lowest free number, so probe now holds the number that the next open will
  // take.
  close(probe);
  // Cleared so that a value left from an earlier call cannot pass for the expected EINVAL.
  errno = 0;
  EXPECT_EQ(nullptr, fopenCloexec(f.c_str(), O_RDONLY, "", 0));
  EXPECT_EQ(EINVAL, errno);
  // If the refused call had kept its descriptor open, that number would be taken and dup would
  // return a higher one.
  int next = dup(0);
  EXPECT_EQ(probe, next) << "descriptor leaked";
  close(next);

  std::string none = tmp / "none";
  EXPECT_EQ(-1, tryFileOpenFd(none.c_str(), O_RDONLY, 0));
  std::string msg;
  EXPECT_EQ(ENOENT, errnoOf([&] { fileOpenFd(none.c_str(), O_RDONLY, 0); }, &msg));
  EXPECT_EQ(0u, msg.find("fileOpenFd(" + none + "): ")) << msg;
}

TEST_F(FileOps, RenameAndRemove) {
  std::string a = tmp / "a", b = tmp / "b";
  writeFile(a, "1");
  fileRename(a.c_str(), b.c_str());
  EXPECT_EQ("1", readFile(b));
  std::string msg;
  // a was moved away, so the source is what is missing. The message names both paths, joined by a
  // comma without a space.
  EXPECT_EQ(ENOENT, errnoOf([&] { fileRename(a.c_str(), b.c_str()); }, &msg));
  EXPECT_EQ(0u, msg.find("fileRename(" + a + "," + b + "): ")) << msg;
  EXPECT_FALSE(tryFileRename(a.c_str(), b.c_str()));
  // Moves the file back to a, where the removal below expects it.
  EXPECT_TRUE(tryFileRename(b.c_str(), a.c_str()));

  fileRemove(a.c_str());
  EXPECT_FALSE(pathExists(a.c_str()));
  EXPECT_EQ(ENOENT, errnoOf([&] { fileRemove(a.c_str()); }, &msg));
  EXPECT_EQ(0u, msg.find("fileRemove(" + a + "): ")) << msg;
  std::string d = tmp / "d";
  mkdir(d.c_str(), 0700);
  EXPECT_TRUE(tryFileRemove(d.c_str())) << "an empty directory is removed too";
  EXPECT_FALSE(tryFileRemove(d.c_str()));
}

// What is moved: a file, or a directory (which has no second name to take, so
// the fallback checks the name first); content tells one from another.
struct RenameSource {
  // make builds the source at a path and content reads it back from wherever it stands, so the
  // same checks serve files and directories. Lambdas without captures convert to these plain
  // function pointers.
  const char* name;
  void (*make)(const std::string& path);
  std::string (*content)(const std::string& path);
} const kRenameSources[] = {
    {"file", [](const std::string& p) { writeFile(p, "moving"); },
     [](const std::string& p) { return readFile(p); }},
    {"directory",
     [](const std::string& p) {
       mkdir(p.c_str(), 0700);
       writeFile(p + "/inside", "moving");
     },
     [](const std::string& p) { return readFile(p + "/inside"); }},
};

// What stands at the new name stays, a dangling link too; only a free name
// takes the file, and the old name is gone, leaving no second name.
TEST_F(FileOps, RenameNoReplaceKeepsWhatIsThere) {
  std::string from = tmp / "from", to = tmp / "to";
  // make puts an obstacle, or nothing, at the new name; moved is the result expected of the call.
  struct Case {
    const char* name;
    void (*make)(const std::string& to);
    bool moved;
  } cases[] = {
      {"free", [](const std::string&) {}, true},
      {"a file", [](const std::string& to) { writeFile(to, "there"); }, false},
      {"a dangling link", [](const std::string& to) { symlink("nowhere", to.c_str()); }, false},
      {"a folder", [](const std::string& to) { mkdir(to.c_str(), 0700); }, false},
  };
  // Each way of renaming meets each source and each obstacle. The passes share the names from and
  // to, so every pass must leave both free for the next.
  for (const RenameWay& way : kRenameWays) {
    NoReplaceFallback fallback(way.hook);
    for (const RenameSource& source : kRenameSources) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(way.name) + ", " + source.name + ", " + c.name);
        source.make(from);
        c.make(to);
        struct stat before = {};
        // With nothing at the name lstat fails and before stays zero, which does no harm, as it is
        // read only when the move was refused. lstat looks at a link itself, so a dangling one has
        // an inode to compare as well.
        lstat(to.c_str(), &before);
        errno = 0;
        EXPECT_EQ(tryFileRenameNoReplace(from.c_str(), to.c_str()), c.moved);
        struct stat after = {};
        ASSERT_EQ(lstat(to.c_str(), &after), 0);
        if (c.moved) {
          EXPECT_EQ(source.content(to), "moving");
          EXPECT_FALSE(pathExists(from.c_str()));
          // A file can be moved by giving it a second name and then dropping the first, so a link
          // count of 1 shows that the old name is gone. For a directory the count has another
          // meaning, so it is left out.
          if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(after.st_nlink, 1u);
          }
        } else {
          // Checked before content opens files, since those calls may change errno.
          EXPECT_EQ(errno, EEXIST);
          // The same inode means that the obstacle itself is still there, not a new object in its
          // place.
          EXPECT_EQ(after.st_ino, before.st_ino);
          EXPECT_EQ(source.content(from), "moving");
        }
        ASSERT_TRUE(kttest::removeTree(to));
        // After a successful move from is already gone, so this relies on removeTree returning
        // true for a missing path.
        ASSERT_TRUE(kttest::removeTree(from));
      }
    }
    // Both names are free after the loops, so what fails now is the missing source.
    errno = 0;
    EXPECT_FALSE(tryFileRenameNoReplace(from.c_str(), to.c_str())) << way.name;
    EXPECT_EQ(errno, ENOENT) << way.name;
  }
}

// Where the file system lacks RENAME_NOREPLACE, a name another process makes
// just before the move is not replaced either.
TEST_F(FileOps, RenameNoReplaceFallbackKeepsANameMadeJustBefore) {
  struct Case {
    const char* name;
    // Receives the new name and creates something there, playing the part of the other process.
    // The clash then comes at a set moment on each run instead of depending on timing.
    NoReplaceFallbackHook make;
  } cases[] = {
      {"a file", [](const char* to) { writeFile(to, "made in between"); }},
      {"a dangling link", [](const char* to) { symlink("nowhere", to); }},
  };
  std::string from = tmp / "from", to = tmp / "to";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The refused move leaves from in place, so the second pass just writes the same content
    // again.
    writeFile(from, "moving");
    struct stat made = {};
    {
      NoReplaceFallback fallback(c.make);
      errno = 0;
      EXPECT_FALSE(tryFileRenameNoReplace(from.c_str(), to.c_str()));
      EXPECT_EQ(errno, EEXIST);
      // lstat is needed because a dangling link must count as existing; stat would fail on its
      // missing target.
      ASSERT_EQ(lstat(to.c_str(), &made), 0);
    }
    EXPECT_EQ(readFile(from), "moving");
    EXPECT_NE(readFile(to), "moving") << "the name made in between was replaced";
    ASSERT_TRUE(kttest::removeTree(to));
  }
}

// A move refused at the old name (its folder is not the mover's) leaves no
// second name behind, however it is made.
TEST_F(FileOps, RenameNoReplaceRefusedAtTheOldNameLeavesNoSecondName) {
  FILES_REQUIRE_ROOT();
  const struct passwd* pw = kttest::nobody();
  kttest::letOthersSearch(tmp.path());
  // The two folders separate the causes: nobody may search locked but not take a name out of it,
  // while open will belong to nobody, so a new name could be made there.
  std::string locked = tmp.dir("locked"), open = tmp.dir("open");
  ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
  ASSERT_EQ(chown(open.c_str(), pw->pw_uid, pw->pw_gid), 0);
  std::string from = locked + "/from", to = open + "/to";
  writeFile(from, "moving");
  // The file belongs to nobody too, so only its folder stands in the way. Linux with hard link
  // protection could otherwise refuse a second name because of the file's owner, before the old
  // name is reached.
  ASSERT_EQ(chown(from.c_str(), pw->pw_uid, pw->pw_gid), 0);
  for (const RenameWay& way : kRenameWays) {
    SCOPED_TRACE(way.name);
    NoReplaceFallback fallback(way.hook);
    // 1 means that the move went through, 2 that it failed with something other than EACCES.
    int rc = runAsNobody([&] {
      errno = 0;
      if (tryFileRenameNoReplace(from.c_str(), to.c_str())) return 1;
      return errno == EACCES ? 0 : 2;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(pathExists(to.c_str()));
    EXPECT_EQ(readFile(from), "moving");
    struct stat st = {};
    ASSERT_EQ(stat(from.c_str(), &st), 0);
    // A count of 2 would reveal a second name left behind anywhere, not only at to.
    EXPECT_EQ(st.st_nlink, 1u);
  }
}

TEST_F(FileOps, MakePrivateRemovesGroupAndOtherBits) {
  std::string f = tmp / "f";
  writeFile(f, "");
  chmod(f.c_str(), 0664);
  // Only the bits of group and others go: 0664 becomes 0600, and 0755 below becomes 0700 with the
  // owner's execute bit kept.
  fileMakePrivate(f.c_str());
  EXPECT_EQ(0600u, modeOf(f));

  chmod(f.c_str(), 0755);
  int fd = open(f.c_str(), O_RDONLY);
  fileMakePrivate(fd, f.c_str());
  close(fd);
  EXPECT_EQ(0700u, modeOf(f));

  chmod(f.c_str(), 0644);
  FILE* fp = fopen(f.c_str(), "r");
  fileMakePrivate(fp, f.c_str());
  fclose(fp);
  EXPECT_EQ(0600u, modeOf(f));

  chmod(f.c_str(), 0666);
  // Without an open stream the file is reached through its path, so 0666 still becomes 0600.
  fileMakePrivate(static_cast<FILE*>(nullptr), f.c_str());
  EXPECT_EQ(0600u, modeOf(f));
  fileMakePrivate(-1, f.c_str());
  EXPECT_EQ(0600u, modeOf(f));

  std::string none = tmp / "none";
  std::string msg;
  EXPECT_EQ(ENOENT, errnoOf([&] { fileMakePrivate(none.c_str()); }, &msg));
  // The part after the slash names the step that failed, here the look at the file before any
  // change.
  EXPECT_EQ(0u, msg.find("fileMakePrivate/stat(" + none + "): ")) << msg;
}

TEST_F(FileOps, MakePrivateTakesOwnershipWithoutKeepingSetIdBits) {
  FILES_REQUIRE_ROOT();
  uid_t nobodyUid = kttest::nobody()->pw_uid;
  // The file passes from nobody to the caller, here root. If a set-user-ID bit survived, a program
  // that used to run as nobody would run as root, so 04755 and 06750 must both end as 0700.
  struct Case {
    bool byDescriptor;
    mode_t mode;
    mode_t expected;
  } cases[] = {
      {false, 04755, 0700},
      {true, 06750, 0700},
      {false, 0600, 0600},
      {true, 0644, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::string f = tmp / "owned";
    writeFile(f, "#!/bin/sh\n");
    // A group of -1 tells chown to leave the group as it is.
    ASSERT_EQ(0, chown(f.c_str(), nobodyUid, (gid_t)-1));
    // This has to follow chown, because Linux clears the set-ID bits of an executable file when
    // its owner changes.
    ASSERT_EQ(0, chmod(f.c_str(), c.mode));
    if (c.byDescriptor) {
      int fd = open(f.c_str(), O_RDONLY);
      fileMakePrivate(fd, f.c_str());
      close(fd);
    } else {
      fileMakePrivate(f.c_str());
    }
    EXPECT_EQ(geteuid(), ownerOf(f));
    EXPECT_EQ(c.expected, modeOf(f));
  }
  std::string d = tmp / "sticky";
  mkdir(d.c_str(), 0700);
  chmod(d.c_str(), 01777);
  fileMakePrivate(d.c_str());
  EXPECT_EQ(01700u, modeOf(d)) << "a directory keeps its special bits";
}

TEST_F(FileOps, CopyPermsStickyAndSameFile) {
  std::string target = tmp / "target", other = tmp / "other";
  writeFile(target, "");
  writeFile(other, "");
  chmod(target.c_str(), 0640);
  FILE* fp = fopen(other.c_str(), "r");
  // The stream is open for reading only; changing a mode depends on owning the file, not on write
  // access.
  EXPECT_TRUE(fileCopyPerms(target.c_str(), fp));
  EXPECT_EQ(0640u, modeOf(other));
  // A source that does not exist gives false instead of an exception, and so does a path below a
  // regular file.
  EXPECT_FALSE(fileCopyPerms((tmp / "none").c_str(), fp));
  EXPECT_FALSE(fileCopyPerms((target + "/x").c_str(), fileno(fp)));

  EXPECT_TRUE(fileIsSameAsFd(fileno(fp), other.c_str()));
  EXPECT_FALSE(fileIsSameAsFd(fileno(fp), target.c_str()));
  // A missing path is simply not the same file, whereas a descriptor that cannot be examined, as
  // in the -1 case below, throws EBADF.
  EXPECT_FALSE(fileIsSameAsFd(fileno(fp), (tmp / "none").c_str()));
  fclose(fp);
  EXPECT_EQ(EBADF, errnoOf([&] { fileIsSameAsFd(-1, target.c_str()); }));

  std::string d = tmp / "d";
  mkdir(d.c_str(), 0755);
  // Adds 01000 to 0755, which gives 01755; a second call finds the bit set and changes nothing.
  fileMakeSticky(d.c_str());
  EXPECT_EQ(01755u, modeOf(d));
  fileMakeSticky(d.c_str());
  EXPECT_EQ(01755u, modeOf(d));
}

TEST_F(FileOps, FileReadEndsWithEndOfStreamNeverZero) {
  std::string f = tmp / "f";
  writeFile(f, "abcde");
  FILE* fp = fopen(f.c_str(), "r");
  char buf[8];
  EXPECT_EQ(3, fileRead(fp, buf, 3));
  // Five bytes less the three already read leave two, and this short count is no error. Only the
  // next call, with nothing left, throws, so a reading loop ends through EndOfStream and not
  // through a count of 0.
  EXPECT_EQ(2, fileRead(fp, buf, 8));
  try {
    fileRead(fp, buf, 8);
    ADD_FAILURE() << "no exception at the end of the file";
  } catch (rdr::EndOfStream& e) {
    EXPECT_STREQ("End of file", e.str());
    EXPECT_TRUE(e.isType("EndOfStream"));
  }
  fclose(fp);

  // A stream opened for writing cannot be read. That must surface as a SystemException, so that a
  // real failure is not mistaken for the end of the file.
  fp = fopen(f.c_str(), "w");
  try {
    fileRead(fp, buf, 8);
    ADD_FAILURE() << "reading a write-only stream succeeded";
  } catch (SystemException& e) {
    EXPECT_EQ(0u, std::string(e.str()).find("reading from file failed: ")) << e.str();
  }
  fclose(fp);
}

TEST_F(FileOps, StreamPositionSizeAndTruncate) {
  std::string f = tmp / "f";
  writeFile(f, "0123456789");
  FILE* fp = fopen(f.c_str(), "r+");
  // Position 4 is neither the start nor the end, so a size query that moved the stream would be
  // noticed.
  fileSeek(fp, 4, SEEK_SET);
  EXPECT_EQ(10, fileStreamSize(fp));
  EXPECT_EQ(4, fileTell(fp)) << "the position is kept";
  fileTruncate(fp, 6);
  EXPECT_EQ(6, fileStreamSize(fp));
  EXPECT_TRUE(tryFileSeek(fp, 0, SEEK_END));
  EXPECT_EQ(6, tryFileTell(fp));
  // An offset of -100 from the start lies before the first byte, which is invalid at any file
  // size.
  EXPECT_FALSE(tryFileSeek(fp, -100, SEEK_SET));
  EXPECT_EQ(EINVAL, errnoOf([&] { fileSeek(fp, -100, SEEK_SET); }));
  fclose(fp);
  EXPECT_EQ("012345", readFile(f));

  fp = fopen(f.c_str(), "r");
  std::string msg;
  // POSIX allows EBADF as well as EINVAL for truncating a file not open for writing, so any error
  // number will do.
  EXPECT_NE(0, errnoOf([&] { fileTruncate(fp, 0); }, &msg));
  EXPECT_EQ(0u, msg.find("fileTruncate(): ")) << msg;
  fclose(fp);
}

TEST_F(FileOps, FileLockIsRefusedWhileAnotherProcessHoldsIt) {
  std::string f = tmp / "lock";
  writeFile(f, "");
  FILE* fp = fopen(f.c_str(), "r+");
  ASSERT_TRUE(fileLock(fp, false));
  // The EBADF expected at the end is typical of fcntl record locks, which belong to a process: a
  // second attempt in this same process would succeed. A child that opens the file anew is
  // therefore needed to see the refusal.
  pid_t pid = fork();
  if (pid == 0) {
    FILE* child = fopen(f.c_str(), "r+");
    bool locked = fileLock(child, false);
    // _exit ends the child at once, so it neither goes on with the remaining tests nor flushes
    // stdio buffers copied from the parent. Status 0 stands for the expected refusal.
    _exit(locked ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fileUnlock(fp);

  pid = fork();
  if (pid == 0) {
    FILE* child = fopen(f.c_str(), "r+");
    // fileUnlock has freed the lock, so the child obtains it; this time status 0 means that it was
    // locked.
    _exit(fileLock(child, true) ? 0 : 1);
  }
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  fclose(fp);

  fp = fopen(f.c_str(), "r");
  EXPECT_EQ(EBADF, errnoOf([&] { fileLock(fp, false); }))
      << "a read-only stream takes no write lock";
  fclose(fp);
}

TEST_F(FileOps, UniqueFileName) {
  std::string d = tmp.path();
  EXPECT_EQ(d + "/app.log", uniqueFileName(d.c_str(), "app.log", "(", ")", 99).c_str());
  writeFile(d + "/app.log.20240102030405", "");
  // The number goes before the last dot, so a log file keeps its time stamp at the end: app.log(1)
  // and then the stamp. With that name taken as well, the next call arrives at (2).
  EXPECT_EQ(d + "/app.log(1).20240102030405",
            uniqueFileName(d.c_str(), "app.log.20240102030405", "(", ")", 99).c_str());
  writeFile(d + "/app.log(1).20240102030405", "");
  EXPECT_EQ(d + "/app.log(2).20240102030405",
            uniqueFileName(d.c_str(), "app.log.20240102030405", "(", ")", 99).c_str());
  // A slash inside the name is replaced, so the result stays directly in d and does not point into
  // a subdirectory a.
  EXPECT_EQ(d + "/a-b.txt", uniqueFileName(d.c_str(), "a/b.txt", "-", nullptr, 3).c_str());
  writeFile(d + "/noext", "");
  // With no dot in the name the number goes to the end, and a null suffix adds nothing after it.
  EXPECT_EQ(d + "/noext_1", uniqueFileName(d.c_str(), "noext", "_", nullptr, 3).c_str());
  writeFile(d + "/.hidden", "");
  // The only dot is the first character, so the number comes to stand in front of the whole name.
  EXPECT_EQ(d + "/1.hidden", uniqueFileName(d.c_str(), ".hidden", nullptr, nullptr, 1).c_str());
  EXPECT_EQ(d + "//x", uniqueFileName((d + "/").c_str(), "x", nullptr, nullptr, 0).c_str());

  EXPECT_EQ(d + "/free", uniqueFileName(d.c_str(), "free", nullptr, nullptr, 0).c_str());
  // The limit counts the numbered names. With 0 a free name is still returned, as just shown, but
  // a taken one is refused; a negative limit refuses even a free name.
  struct {
    const char* name;
    int maxTries;
  } refused[] = {{"noext", 0}, {"free", -1}, {"noext", -5}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    try {
      uniqueFileName(d.c_str(), c.name, "_", nullptr, c.maxTries);
      ADD_FAILURE() << "no exception";
    } catch (Exception& e) {
      EXPECT_STREQ("Too many files with same name", e.str());
    }
  }
  // noext and noext_1 are now both taken, so one try is not enough.
  writeFile(d + "/noext_1", "");
  EXPECT_THROW(uniqueFileName(d.c_str(), "noext", "_", nullptr, 1), Exception);
}

TEST_F(FileOps, JoinPath) {
  // A slash is added unless dir ends in one, so an empty dir makes the result absolute. With
  // keepAbsolute a name that starts with a slash is returned alone; without it the slashes add up,
  // as in /a//b.
  struct {
    const char* dir;
    const char* name;
    bool keepAbsolute;
    const char* expected;
  } cases[] = {
      {"/a", "b", false, "/a/b"},   {"/a/", "b", false, "/a/b"}, {"", "b", false, "/b"},
      {"/a", "/b", false, "/a//b"}, {"/a", "/b", true, "/b"},    {"a", "b", true, "a/b"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.expected, joinPath(c.dir, c.name, c.keepAbsolute).c_str());
}

TEST_F(FileOps, RealPathResolvesLinksAgainstTheirDirectory) {
  // Resolved first, so that links on the way to the temporary directory cannot spoil the expected
  // paths.
  std::string base = realPath(tmp.path().c_str()).c_str();
  mkDirRecursive((base + "/a/b").c_str(), false, false);
  writeFile(base + "/a/b/file", "");
  ASSERT_EQ(0, symlink("a/b", (base + "/rel").c_str()));
  ASSERT_EQ(0, symlink((base + "/a").c_str(), (base + "/abs").c_str()));
  // The target counts from the directory that holds the link: from a/b, one step up and into b
  // again leads to a/b/file. Resolved against the working directory it would lead elsewhere.
  ASSERT_EQ(0, symlink("../b/file", (base + "/a/b/up").c_str()));
  ASSERT_EQ(0, symlink("missing", (base + "/dangling").c_str()));

  struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {base + "/rel/file", base + "/a/b/file"},
      {base + "/abs/b", base + "/a/b"},
      {base + "/abs/./b/../b/up", base + "/a/b/file"},
      {base + "//rel/", base + "/a/b"},
      {"/", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.expected, realPath(c.path.c_str()).c_str());
  }

  String cwd = getCwd();
  chDir((base + "/a").c_str());
  // A relative path starts at the working directory, here base/a, and up then leads to the file.
  EXPECT_EQ(base + "/a/b/file", realPath("b/up").c_str());
  chDir(cwd.c_str());

  std::string msg;
  std::string below = base + "/a/b/file/x";
  EXPECT_EQ(ENOTDIR, errnoOf([&] { realPath(below.c_str()); }, &msg));
  EXPECT_EQ(0u, msg.find("realpath(" + below + "): ")) << msg;
  EXPECT_EQ(ENOENT, errnoOf([&] { realPath((base + "/dangling").c_str()); }));
}

TEST_F(FileOps, RealPathFollowsAtMost32NestedLinks) {
  std::string base = realPath(tmp.path().c_str()).c_str();
  writeFile(base + "/end", "");
  std::string next = base + "/end";
  // l1 points to end and each later link to the one before, so resolving l32 passes 32 links and
  // l33 passes 33. The limit lies exactly between these two.
  for (int i = 1; i <= 33; i++) {
    std::string link = base + "/l" + std::to_string(i);
    ASSERT_EQ(0, symlink(next.c_str(), link.c_str()));
    next = link;
  }
  EXPECT_EQ(base + "/end", realPath((base + "/l32").c_str()).c_str());
  EXPECT_EQ(ELOOP, errnoOf([&] { realPath((base + "/l33").c_str()); }));
}

TEST_F(FileOps, CheckSecurePathChecksEveryPrefixFromTheRoot) {
  checkSecurePath("/usr/bin", {0});
  struct {
    // The offender is the first prefix that fails. The root directory belongs to user 0, so it
    // fails as soon as 0 is not trusted. /tmp is writable by all users and is refused before the
    // missing part behind it is looked up.
    const char* path;
    std::set<uid_t> trusted;
    const char* offender;
  } refused[] = {
      {"/usr/bin", {}, "/"},
      {"/usr/bin", {12345}, "/"},
      {"/tmp/surely/not/there", {0}, "/tmp"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    try {
      checkSecurePath(c.path, c.trusted);
      ADD_FAILURE() << "accepted";
    } catch (Exception& e) {
      EXPECT_EQ(std::string(c.offender) + ": permissions are not restrictive enough", e.str());
    }
  }
  std::string msg;
  EXPECT_EQ(ENOENT, errnoOf([] { checkSecurePath("/surely-not-there/x", {0}); }, &msg));
  EXPECT_EQ(0u, msg.find("stat(/surely-not-there): ")) << msg;
}

TEST_F(FileOps, CheckSecureLinkComparesTheTarget) {
  std::string link = tmp / "link";
  ASSERT_EQ(0, symlink("/usr/bin", link.c_str()));
  EXPECT_STREQ("/usr/bin", checkSecureLink(link.c_str(), "/usr/bin").c_str());
  // Both sides are resolved before the comparison, so another spelling of the same directory
  // passes. With a null target, as below, there is nothing to compare and the resolved path is
  // returned.
  EXPECT_STREQ("/usr/bin", checkSecureLink(link.c_str(), "/usr/lib/../bin").c_str());
  EXPECT_STREQ("/usr/bin", checkSecureLink(link.c_str(), nullptr).c_str());

  // A link to another place, an expected target that does not exist and a missing link share one
  // message, which tells the administrator what to create.
  struct {
    std::string link;
    const char* target;
  } refused[] = {
      {link, "/usr/lib"},
      {link, "/surely/not/there"},
      {tmp / "missing", "/usr/bin"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.target);
    try {
      checkSecureLink(c.link.c_str(), c.target);
      ADD_FAILURE() << "accepted";
    } catch (Exception& e) {
      EXPECT_EQ(c.link + " must be created and point to " + c.target, e.str());
    }
  }

  std::string insecure = tmp / "insecure";
  // The link and the expected target agree here, so only the check of the directories on the way
  // can refuse it.
  ASSERT_EQ(0, symlink(tmp.path().c_str(), insecure.c_str()));
  try {
    checkSecureLink(insecure.c_str(), tmp.path().c_str());
    ADD_FAILURE() << "a link into a temporary directory was accepted";
  } catch (Exception& e) {
    EXPECT_NE(nullptr, strstr(e.str(), ": permissions are not restrictive enough")) << e.str();
  }
}

TEST_F(FileOps, FindFileInDirs) {
  std::string a = tmp / "a", b = tmp / "b";
  mkdir(a.c_str(), 0700);
  mkdir(b.c_str(), 0700);
  writeFile(b + "/x", "");
  mkdir((a + "/sub").c_str(), 0700);
  // The first directory with a match wins. The slash at the end of the second entry must not be
  // doubled in the result.
  std::vector<String> dirs = {String(a.c_str()), String((b + "/").c_str())};
  EXPECT_EQ(b + "/x", findFileInDirs(dirs, "x").c_str());
  EXPECT_EQ(a + "/sub", findFileInDirs(dirs, "sub").c_str()) << "any kind of file";
  EXPECT_TRUE(findFileInDirs(dirs, "none").isNull());
  // Having nowhere to search is not an error; the result is a null string, as for a name that is
  // not found.
  EXPECT_TRUE(findFileInDirs({}, "x").isNull());
}

TEST_F(FileOps, FindFileRecursiveSearchesSubtreesFirst) {
  std::string root = tmp / "root";
  mkDirRecursive((root + "/a/x").c_str(), false, false);
  mkDirRecursive((root + "/target").c_str(), false, false);
  writeFile(root + "/target/target", "inner");
  // Leads back to the top; a search that followed links would enter the same tree again and again.
  ASSERT_EQ(0, symlink(root.c_str(), (root + "/a/loop").c_str()));

  // The directory named "target" is searched before it is itself a hit.
  String hit = findFileRecursive(root.c_str(), "target");
  ASSERT_FALSE(hit.isNull());
  std::string found = hit.c_str();
  // The last 14 characters are the inner file. A result that ended at the directory target would
  // mean that it was matched before its contents were searched.
  EXPECT_EQ("/target/target", found.substr(found.size() - 14)) << found;
  EXPECT_EQ(root + "/a/x", findFileRecursive((root + "/a").c_str(), "x").c_str());
  EXPECT_TRUE(findFileRecursive(root.c_str(), "Target").isNull()) << "case-sensitive";
  // A null name and, below, a missing start directory both give a null string instead of an
  // exception.
  EXPECT_TRUE(findFileRecursive(root.c_str(), nullptr).isNull());
  EXPECT_TRUE(findFileRecursive((tmp / "none").c_str(), "target").isNull());
}

}  // namespace
}  // namespace plat
