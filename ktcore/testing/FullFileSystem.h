// A file system to fill for one test: a small tmpfs mounted over a directory
// in a mount namespace of the calling thread's own (which the children it
// forks share), filled on demand until writing fails. Only root can make one.
// A directory below it that must stay reachable (the build tree of a checkout
// in /tmp, say) is bound back into the new file system before it is filled.
#ifndef TESTING_FULLFILESYSTEM_H
#define TESTING_FULLFILESYSTEM_H

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace kttest {

class FullFileSystem {
public:
  // dir must exist; the new file system's root belongs to owner and group.
  FullFileSystem(const std::string& dir, uid_t owner, gid_t group, const std::string& kept = "")
      : dir_(dir) {
    mountAt(owner, group, kept);
  }
  ~FullFileSystem() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  // False with the reason in why() where no file system could be made or filled.
  bool available() const { return mounted_ && why_.empty(); }
  const std::string& why() const { return why_; }

  // A file that takes every free block, so that the next write fails.
  void fill() {
    int fd = open(filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return fail("creating the filler");
    char block[kBlock];
    std::memset(block, 'x', sizeof(block));
    // Short writes fill the last page; bounded, so one that never fills ends.
    ssize_t n = 0;
    for (long total = 0; n >= 0 && total <= 2 * kSize; total += n)
      n = write(fd, block, sizeof(block));
    int err = errno;
    close(fd);
    if (n >= 0 || err != ENOSPC) {
      errno = err;
      fail("filling the file system");
    }
  }

  // Gives back what fill() took, as a user who frees space does.
  void free() {
    if (unlink(filler().c_str()) != 0) fail("removing the filler");
  }

private:
  static const long kSize = 256 * 1024;

  std::string filler() const { return dir_ + "/.filler"; }
  static const int kBlock = 4096;

  void mountAt(uid_t owner, gid_t group, const std::string& kept) {
    if (geteuid() != 0) {
      why_ = "mounting a small file system needs root";
      return;
    }
    if (unshare(CLONE_NEWNS) != 0) return fail("unshare(CLONE_NEWNS)");
    // Nothing mounted here reaches the rest of the machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return fail("making the mounts private");
    // Opened in the new namespace: a mount of the old one cannot be bound here.
    const int keptFd = below(kept) ? open(kept.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    std::string options = "size=" + std::to_string(kSize) +
                          ",mode=0755,uid=" + std::to_string(owner) +
                          ",gid=" + std::to_string(group);
    mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) fail("mounting a tmpfs");
    if (mounted_ && keptFd >= 0) bindBack(keptFd, kept);
    if (keptFd >= 0) close(keptFd);
  }

  bool below(const std::string& path) const {
    return path.size() > dir_.size() && path.compare(0, dir_.size(), dir_) == 0 &&
           path[dir_.size()] == '/';
  }

  // The directory as it was, seen through the descriptor opened before the mount.
  void bindBack(int fd, const std::string& path) {
    for (size_t i = dir_.size() + 1; i <= path.size(); ++i) {
      if (i != path.size() && path[i] != '/') continue;
      if (mkdir(path.substr(0, i).c_str(), 0755) != 0 && errno != EEXIST)
        return fail("making the kept directory's place");
    }
    const std::string source = "/proc/self/fd/" + std::to_string(fd);
    if (mount(source.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
      fail("binding the kept directory back");
  }

  void fail(const char* what) { why_ = std::string(what) + ": " + std::strerror(errno); }

  std::string dir_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace kttest

#endif
