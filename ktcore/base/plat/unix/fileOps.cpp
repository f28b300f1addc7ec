// Directories, existence, times, opening, removing, renaming, ownership and
// permissions, and operations on open streams.
#include "plat/fileOps.h"

#include <dirent.h>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

#include "plat/Exception.h"
#include "plat/paths.h"
#include "plat/renameNoReplaceSeam.h"
#include "rdr/EndOfStream.h"

namespace plat {

namespace {

const mode_t kPrivateDirMode = 0700;
const mode_t kOpenDirMode = 0777;
// Clears the group and other bits but keeps the set-id and sticky bits along with the owner's.
const mode_t kOwnerOnlyMask = 07700;
const mode_t kOwnerGroupReadMask = 07755;
const mode_t kGroupOtherBits = 077;
const mode_t kSetIdBits = S_ISUID | S_ISGID;
const mode_t kStickyBit = 01000;
const mode_t kPermBits = 07777;

// ENOTDIR counts as missing too: a path that goes on below a plain file names nothing.
bool isMissingError(int err) { return err == ENOENT || err == ENOTDIR; }

const char* kindOf(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFDIR:
      return "a directory";
    case S_IFIFO:
      return "a named pipe";
    case S_IFSOCK:
      return "a socket";
    case S_IFCHR:
    case S_IFBLK:
      return "a device";
    default:
      return "of another kind";
  }
}

// What link answers for a directory, on a file system without hard links, and
// for a file of another user's that the kernel keeps from being linked.
bool isNoHardLinkError(int err) { return err == EPERM || err == EOPNOTSUPP || err == ENOSYS; }

NoReplaceFallbackHook noReplaceFallbackHook = nullptr;

// The mode a file made private gets. A change of owner clears the set-id
// bits of a file in the kernel; they are not put back, so that nobody's
// program becomes a set-id program of the new owner.
mode_t privateMode(const struct stat& st, bool ownerChanged) {
  // Mode 04755 of a regular file becomes 04700 for an unchanged owner and 0700 after a change;
  // directories keep their set-id bits either way.
  mode_t mode = st.st_mode & kOwnerOnlyMask;
  if (ownerChanged && !S_ISDIR(st.st_mode)) mode &= ~kSetIdBits;
  return mode;
}

bool needsChmod(const struct stat& st, bool ownerChanged) {
  return (st.st_mode & kGroupOtherBits) != 0 ||
         (ownerChanged && !S_ISDIR(st.st_mode) && (st.st_mode & kSetIdBits));
}

// Removes a directory; returns 0 or the errno of the final rmdir.
int removeDir(const char* path, bool recursive) noexcept {
  // Failures on children are passed over here; what remains makes the final rmdir fail, typically
  // with ENOTEMPTY, and that errno is the one returned.
  if (recursive) {
    if (DIR* dir = opendir(path)) {
      while (struct dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        std::string child;
        try {
          child = std::string(path) + "/" + entry->d_name;
        } catch (...) {
          continue;
        }
        struct stat st;
        // lstat, so that a link to a directory is removed as a link and the contents of its target
        // are not touched.
        if (lstat(child.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
          removeDir(child.c_str(), true);
        else
          remove(child.c_str());
      }
      closedir(dir);
    }
  }
  return rmdir(path) == 0 ? 0 : errno;
}

}  // namespace

// --- directories ---------------------------------------------------------------

bool mkDir(const char* path, bool privateDir, bool fixExisting) {
  // True means created here, false that a directory (or a link to one) was there already. The mode
  // given to mkdir is still reduced by the umask.
  if (mkdir(path, privateDir ? kPrivateDirMode : kOpenDirMode) == 0) return true;
  int err = errno;
  struct stat st;
  if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
    if (privateDir && fixExisting) fileMakePrivate(path);
    return false;
  }
  throw SystemExceptionFmt("mkDir(%s)", err, path);
}

// Tries the full path first and climbs only on ENOENT. With only /a present, /a/b/c fails, the
// recursive call makes /a/b, and then c is made; other errors, or a path without a parent, are
// rethrown.
bool mkDirRecursive(const char* path, bool privateDir, bool fixExisting) {
  try {
    return mkDir(path, privateDir, fixExisting);
  } catch (SystemException& e) {
    if (e.err != ENOENT || !pathHasParent(path)) throw;
  }
  // fixExisting is false for the ancestors, so directories that exist above the path keep their
  // permissions.
  mkDirRecursive(dirName(path).c_str(), privateDir, false);
  return mkDir(path, privateDir, fixExisting);
}

bool mkDirMatchParent(const char* path, bool ownerOnly) {
  // Created with 0700 so that others are kept out until owner and mode are in place. An existing
  // directory is left as it is.
  if (!mkDir(path, true, false)) return false;
  struct stat parent;
  if (stat(dirName(path).c_str(), &parent) != 0)
    throw SystemException("mkDirMatchParent/stat", errno);
  if (chown(path, parent.st_uid, parent.st_gid) != 0)
    throw SystemException("mkDirMatchParent/chown", errno);
  mode_t mask = ownerOnly ? kOwnerOnlyMask : kOwnerGroupReadMask;
  if (chmod(path, parent.st_mode & mask) != 0)
    throw SystemException("mkDirMatchParent/chmod", errno);
  return true;
}

void rmDir(const char* path, bool recursive) {
  int err = removeDir(path, recursive);
  if (err) throw SystemExceptionFmt("rmDir(%s)", err, path);
}

bool tryRmDir(const char* path, bool recursive) noexcept { return removeDir(path, recursive) == 0; }

void chDir(const char* path) {
  if (chdir(path) != 0) throw SystemExceptionFmt("chDir(%s)", errno, path);
}

bool tryChDir(const char* path) noexcept { return chdir(path) == 0; }

bool isDirectory(const char* path) noexcept {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// --- existence, size and times -------------------------------------------------

bool fileExists(const char* path) {
  // Only a missing path gives false; failures such as EACCES throw, because they leave the
  // question open.
  struct stat st;
  if (stat(path, &st) == 0) return true;
  int err = errno;
  if (isMissingError(err)) return false;
  throw SystemExceptionFmt("fileExists(%s)", err, path);
}

bool pathExists(const char* path) noexcept {
  struct stat st;
  return stat(path, &st) == 0;
}

// Not the negation of pathExists: lstat makes a dangling link count as present, and with an error
// such as EACCES both functions return false.
bool pathAbsent(const char* path) noexcept {
  struct stat st;
  return lstat(path, &st) != 0 && isMissingError(errno);
}

int64_t fileGetSize(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) throw SystemExceptionFmt("fileGetSize(%s)", errno, path);
  return st.st_size;
}

// --- opening, removing, renaming -----------------------------------------------

FILE* fopenCloexec(const char* path, int oflags, const char* mode, int perm) {
  int fd = open(path, oflags | O_CLOEXEC, perm);
  if (fd < 0) return nullptr;
  FILE* fp = fdopen(fd, mode);
  if (!fp) {
    // close may overwrite errno, so the cause from fdopen is put back for the caller.
    int err = errno;
    close(fd);
    errno = err;
  }
  return fp;
}

NotRegularFile::NotRegularFile(const char* path, mode_t mode)
    : Exception(0, "\"%s\" is %s, not a regular file; it is not read", path, kindOf(mode)) {
  strAppendf256(type, "NotRegularFile");
}

NotRegularFile::~NotRegularFile() {}

FILE* fopenRegularForReading(const char* path) {
  // O_NONBLOCK keeps the open from hanging on a named pipe without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw SystemExceptionFmt("Error opening \"%s\"", errno, path);
  struct stat st;
  FILE* fp = nullptr;
  int err = 0;
  // The open descriptor is examined, not the path, so the type belongs to the very file that will
  // be read.
  if (fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISREG(st.st_mode)) {
    // Non-blocking mode served only the open and is taken off before the stream is built.
    int status = fcntl(fd, F_GETFL);
    if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    fp = fdopen(fd, "r");
    if (!fp) err = errno;
  }
  if (fp) return fp;
  // Here fp is null: a nonzero err is a failed call, and zero means fstat succeeded on something
  // other than a regular file, so st is valid below.
  close(fd);
  if (err) throw SystemExceptionFmt("Error opening \"%s\"", err, path);
  throw NotRegularFile(path, st.st_mode);
}

int fileOpenFd(const char* path, int oflags, int perm) {
  int fd = open(path, oflags | O_CLOEXEC, perm);
  if (fd < 0) throw SystemExceptionFmt("fileOpenFd(%s)", errno, path);
  return fd;
}

int tryFileOpenFd(const char* path, int oflags, int perm) noexcept {
  return open(path, oflags | O_CLOEXEC, perm);
}

void fileRemove(const char* path) {
  if (remove(path) != 0) throw SystemExceptionFmt("fileRemove(%s)", errno, path);
}

bool tryFileRemove(const char* path) noexcept { return remove(path) == 0; }

void fileRename(const char* from, const char* to) {
  if (rename(from, to) != 0) throw SystemExceptionFmt("fileRename(%s,%s)", errno, from, to);
}

bool tryFileRename(const char* from, const char* to) noexcept { return rename(from, to) == 0; }

NoReplaceFallbackHook setNoReplaceFallbackHook(NoReplaceFallbackHook hook) {
  NoReplaceFallbackHook previous = noReplaceFallbackHook;
  noReplaceFallbackHook = hook;
  return previous;
}

// Tries three routes: renameat2, then link with unlink, then a check followed by rename. A false
// return leaves the reason in errno, EEXIST when the target is taken.
bool tryFileRenameNoReplace(const char* from, const char* to) noexcept {
  if (!noReplaceFallbackHook) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    // EINVAL and ENOSYS mean that the flag or the call is unsupported; other errors are real
    // answers, such as EEXIST, and must not lead to the fallback.
    if (errno != EINVAL && errno != ENOSYS) return false;
  } else {
    noReplaceFallbackHook(to);
  }
  // A file system without the flag: a second name, which link never puts over
  // anything, then the first one removed.
  if (link(from, to) == 0) {
    if (unlink(from) == 0) return true;
    // The new name is withdrawn so that the file keeps only its old one, and errno keeps the cause
    // of the failed removal.
    int err = errno;
    unlink(to);
    errno = err;
    return false;
  }
  if (!isNoHardLinkError(errno)) return false;
  // link refused too (no hard links, a directory): the name is checked first,
  // not atomically.
  struct stat st;
  if (lstat(to, &st) == 0) {
    errno = EEXIST;
    return false;
  }
  if (errno != ENOENT) return false;
  return rename(from, to) == 0;
}

// --- ownership and permissions ---------------------------------------------------

void fileMakePrivate(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) throw SystemExceptionFmt("fileMakePrivate/stat(%s)", errno, path);
  uid_t me = geteuid();
  bool ownerChanged = st.st_uid != me;
  // chown comes first: the new mode is worked out from the st read before it, and privateMode
  // allows for the set-id bits that the change of owner clears. The -1 leaves the group alone.
  if (ownerChanged && chown(path, me, (gid_t)-1) != 0)
    throw SystemExceptionFmt("fileMakePrivate/chown(%s)", errno, path);
  if (needsChmod(st, ownerChanged) && chmod(path, privateMode(st, ownerChanged)) != 0)
    throw SystemExceptionFmt("fileMakePrivate/chmod(%s)", errno, path);
}

void fileMakePrivate(int fd, const char* path) {
  // A negative fd selects the variant by path; a null FILE also ends up here.
  if (fd < 0) {
    fileMakePrivate(path);
    return;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) throw SystemException("fileMakePrivate/fstat", errno);
  uid_t me = geteuid();
  bool ownerChanged = st.st_uid != me;
  if (ownerChanged && fchown(fd, me, (gid_t)-1) != 0)
    throw SystemException("fileMakePrivate/fchown", errno);
  if (needsChmod(st, ownerChanged) && fchmod(fd, privateMode(st, ownerChanged)) != 0)
    throw SystemException("fileMakePrivate/fchmod", errno);
}

void fileMakePrivate(FILE* fp, const char* path) { fileMakePrivate(fp ? fileno(fp) : -1, path); }

// Returns false with fd untouched if path is missing. The copied bits include set-id and sticky,
// and fchmod is not subject to the umask.
bool fileCopyPerms(const char* path, int fd) {
  struct stat st;
  if (stat(path, &st) != 0) {
    int err = errno;
    if (isMissingError(err)) return false;
    throw SystemExceptionFmt("fileCopyPerms/stat(%s)", err, path);
  }
  if (fchmod(fd, st.st_mode & kPermBits) != 0) throw SystemException("fileCopyPerms/fchmod", errno);
  return true;
}

bool fileCopyPerms(const char* path, FILE* fp) { return fileCopyPerms(path, fileno(fp)); }

void fileMakeSticky(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) throw SystemExceptionFmt("fileMakeSticky/stat(%s)", errno, path);
  if ((st.st_mode & kStickyBit) == 0 && chmod(path, (st.st_mode & kPermBits) | kStickyBit) != 0)
    throw SystemExceptionFmt("fileMakeSticky/chmod(%s)", errno, path);
}

bool fileIsSameAsFd(int fd, const char* path) {
  struct stat fdStat, pathStat;
  if (fstat(fd, &fdStat) != 0) throw SystemException("fileIsSameAsFd/fstat", errno);
  if (stat(path, &pathStat) != 0) {
    int err = errno;
    if (isMissingError(err)) return false;
    throw SystemExceptionFmt("fileIsSameAsFd/stat(%s)", err, path);
  }
  // Inode numbers are unique only within one device, so both values must match.
  return fdStat.st_dev == pathStat.st_dev && fdStat.st_ino == pathStat.st_ino;
}

// --- open streams ----------------------------------------------------------------

int fileRead(FILE* fp, void* buf, int n) {
  // n must be positive: a zero or negative count reads nothing and ends in an exception. A short
  // read is returned as it is; the throws below are reached only when no byte was read.
  size_t got = fread(buf, 1, n > 0 ? size_t(n) : 0, fp);
  if (got > 0) return int(got);
  if (ferror(fp)) throw StdlibException("reading from file failed");
  throw rdr::EndOfStream("End of file");
}

// Works on the descriptor, so data still in the stream's buffer must be flushed before, and the
// stream position does not move.
void fileTruncate(FILE* fp, int64_t length) {
  int rc;
  do {
    rc = ftruncate(fileno(fp), off_t(length));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) throw SystemException("fileTruncate()", errno);
}

// Seeking to the end also writes out pending buffered output, which is thus counted; the old
// position is restored afterwards, so the stream must be seekable.
int64_t fileStreamSize(FILE* fp) {
  int64_t pos = fileTell(fp);
  fileSeek(fp, 0, SEEK_END);
  int64_t size = fileTell(fp);
  fileSeek(fp, pos, SEEK_SET);
  return size;
}

int64_t fileTell(FILE* fp) {
  off_t pos = ftello(fp);
  if (pos < 0) throw SystemException("fileTell", errno);
  return pos;
}

int64_t tryFileTell(FILE* fp) noexcept { return ftello(fp); }

void fileSeek(FILE* fp, int64_t offset, int whence) {
  if (fseeko(fp, off_t(offset), whence) != 0) throw SystemException("fileSeek", errno);
}

bool tryFileSeek(FILE* fp, int64_t offset, int whence) noexcept {
  return fseeko(fp, off_t(offset), whence) == 0;
}

// A write lock from offset 0 with l_len 0 covers the whole file, however it grows. It belongs to
// the process: closing any of its descriptors for the file releases it. The stream must be open
// for writing.
bool fileLock(FILE* fp, bool wait) {
  struct flock lock;
  memset(&lock, 0, sizeof(lock));
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  int rc;
  do {
    rc = fcntl(fileno(fp), wait ? F_SETLKW : F_SETLK, &lock);
  } while (rc != 0 && wait && errno == EINTR);
  if (rc == 0) return true;
  // Without wait, both codes mean that another process holds a conflicting lock.
  if (errno == EAGAIN || errno == EACCES) return false;
  throw SystemException("fileLock", errno);
}

void fileUnlock(FILE* fp) {
  struct flock lock;
  memset(&lock, 0, sizeof(lock));
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fileno(fp), F_SETLK, &lock) != 0) throw SystemException("fileUnlock", errno);
}

}  // namespace plat
