// File-system operations: a thin, uniform layer over the POSIX file system.
// Throwing functions report failure with a SystemException whose message
// names the operation and the path (e.g. "mkDir(<path>)") followed by the
// errno text; the try... twins return a success flag instead. Every
// descriptor and stream opened here is close-on-exec.
#ifndef PLAT_FILEOPS_H
#define PLAT_FILEOPS_H

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/String.h"
#include "plat/time.h"

namespace plat {

// Something other than a regular file stands at a path that is read; type
// "NotRegularFile".
class NotRegularFile : public Exception {
public:
  NotRegularFile(const char* path, mode_t mode);
  ~NotRegularFile() override;
};

// --- directories ---------------------------------------------------------------
// Mode 0700 when privateDir, else 0777 (umask applies). An existing directory
// answers false; with privateDir and fixExisting it is made owner-only.
bool mkDir(const char* path, bool privateDir, bool fixExisting);
// Creates missing ancestors first (same mode, never fixed).
bool mkDirRecursive(const char* path, bool privateDir, bool fixExisting);
// Creates path owner-only, then gives it the parent's owner, group and mode
// (masked with 07700 when ownerOnly, else 07755).
bool mkDirMatchParent(const char* path, bool ownerOnly);
void rmDir(const char* path, bool recursive);
// Recursive removal does not follow symbolic links.
bool tryRmDir(const char* path, bool recursive) noexcept;
void chDir(const char* path);
bool tryChDir(const char* path) noexcept;
bool isDirectory(const char* path) noexcept;

// --- existence, size and times -------------------------------------------------
// False for ENOENT and ENOTDIR; other stat failures throw.
bool fileExists(const char* path);
bool pathExists(const char* path) noexcept;
// Nothing stands at path, not even a link: false for a dangling link or a
// loop of them, and for a path that cannot be looked at (a folder that
// cannot be searched), so that reading it reports why.
bool pathAbsent(const char* path) noexcept;
int64_t fileGetSize(const char* path);
// Modification time in whole seconds.
Ticks fileGetTime(const char* path);
// Microsecond precision; atime 0 means "the same as mtime".
void fileSetTime(const char* path, Ticks mtime, Ticks atime = 0);

// --- opening, removing, renaming -----------------------------------------------
// open(oflags | O_CLOEXEC, perm) then fdopen(mode); null with errno kept.
FILE* fopenCloexec(const char* path, int oflags, const char* mode, int perm);
// For reading, and only a regular file: the open never blocks (a pipe
// without a writer, a device), links are followed, and the kind is checked
// on the opened descriptor, so a file swapped in after a look cannot pass.
// Throws NotRegularFile naming what stands there, or SystemException
// ("Error opening \"<path>\"") when the open fails.
FILE* fopenRegularForReading(const char* path);
int fileOpenFd(const char* path, int oflags, int perm);
int tryFileOpenFd(const char* path, int oflags, int perm) noexcept;
void fileRemove(const char* path);
bool tryFileRemove(const char* path) noexcept;
void fileRename(const char* from, const char* to);
bool tryFileRename(const char* from, const char* to) noexcept;
// Leaves what stands at to, a link included: false with errno EEXIST when the
// name is taken. Where the file system lacks RENAME_NOREPLACE, to is made a
// second name of the file and from is then removed, so another process may see
// both names for a moment. Where link is refused too (no hard links, a
// directory, another user's file that the kernel keeps from being linked), the
// name is checked just before the rename, so one made in between is replaced.
bool tryFileRenameNoReplace(const char* from, const char* to) noexcept;

// --- ownership and permissions ---------------------------------------------------
// Owner becomes the effective user; group and other bits are removed.
// A null fp or an fd of -1 selects the form that works on the path.
void fileMakePrivate(const char* path);
void fileMakePrivate(FILE* fp, const char* path);
void fileMakePrivate(int fd, const char* path);
// Gives the open file the mode of path; false when path does not exist.
bool fileCopyPerms(const char* path, int fd);
bool fileCopyPerms(const char* path, FILE* fp);
void fileMakeSticky(const char* path);
// Same device and inode; false when path does not exist.
bool fileIsSameAsFd(int fd, const char* path);

// --- open streams ----------------------------------------------------------------
// At least one byte, or rdr::EndOfStream "End of file", or StdlibException.
int fileRead(FILE* fp, void* buf, int n);
// ftruncate of the stream's descriptor; the stdio buffer is not flushed.
void fileTruncate(FILE* fp, int64_t length);
int64_t fileStreamSize(FILE* fp);
int64_t fileTell(FILE* fp);
int64_t tryFileTell(FILE* fp) noexcept;
void fileSeek(FILE* fp, int64_t offset, int whence);
bool tryFileSeek(FILE* fp, int64_t offset, int whence) noexcept;
// Exclusive fcntl lock on the whole file; false when it is held elsewhere.
bool fileLock(FILE* fp, bool wait);
void fileUnlock(FILE* fp);

// --- searching and naming --------------------------------------------------------
// First dir/name that exists, or null.
String findFileInDirs(const std::vector<String>& dirs, const char* name);
// Depth-first search below dir; enumeration errors give null.
String findFileRecursive(const char* dir, const char* name);
// dir/name, or dir/base<pre>N<post>.ext for the first free N up to maxTries.
String uniqueFileName(const char* dir, const char* name, const char* pre, const char* post,
                      int maxTries);
// dir '/' name (one '/'); with keepAbsolute an absolute name stands alone.
DString joinPath(const char* dir, const char* name, bool keepAbsolute);
// Absolute, normalised, every symbolic link resolved (at most 32 nested).
String realPath(const char* path);

// --- secure paths ------------------------------------------------------------------
// Every prefix of absPath must be owned by a trusted user (as seen by stat and
// lstat) and be writable by neither group nor others.
void checkSecurePath(const char* absPath, const std::set<uid_t>& trusted);
// Resolves link, checks that it points to expectedTarget (when given) and that
// the resolved path is secure for the super-user; returns the resolved path.
String checkSecureLink(const char* link, const char* expectedTarget);

}  // namespace plat

#endif
