#include "ui/DisplayTemporaryDir.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plat/LogSrc.h"
#include "xclient/DisplayName.h"
#include "xclient/ThisMachine.h"

namespace {

plat::LogSrc displayTempLog("DisplayTemporaryDir");

// GNUstep takes a directory that only its user may enter as it is, and makes a
// subdirectory of this name (with the user id) in any other.
const char kSecurePrefix[] = "GNUstepSecure";
const char kDefaultBase[] = "/tmp";
const char kNamePrefix[] = "display";
// Where the program's own directory goes when GNUstep's cannot be used: in the
// user's runtime directory, else in the last resort; short, so that every
// display's directory below it fits a socket's path. Another user may have
// taken a name there first: the next one is tried.
const char kRuntimeDir[] = "XDG_RUNTIME_DIR";
const char kFallbackPrefix[] = "wyx-";
const int kFallbackNames = 16;
const mode_t kOwnerOnly = 0700;
// Also taken by GNUstep as a temporary directory of the user's alone.
const mode_t kOwnerReadWrite = 0600;
const mode_t kPermissionBits = 0777;
// GNUstep's message ports are sockets at NSMessagePort/ports/PID.N below the
// temporary directory: the longest such tail (a 7-digit process id), which
// must still fit a socket's path.
const char kLongestPortTail[] = "/NSMessagePort/ports/4194304.9999";
// A longer host is shortened, with a hash of the whole, so that the display's
// name fits below any temporary directory that fits.
const size_t kMaxHostInName = 32, kHostHeadInName = 15;
const char kNameSafe[] = "._-:[]";
// GNUstep's servers write their names into the display's directory unchecked:
// on a full disk they register empty names and the program waits 10 s for
// them, then ends with a line of GNUstep's that says nothing of the disk. A
// directory is used only where this much (the servers' name files, a block
// each, with room to spare) can be written.
const size_t kRoomNeeded = 16 * 1024;
const char kRoomProbe[] = "/.room-XXXXXX";

bool ownerOnly(const struct stat& s) {
  mode_t perm = s.st_mode & kPermissionBits;
  return s.st_uid == geteuid() && (perm == kOwnerOnly || perm == kOwnerReadWrite);
}

std::string failed(const char* what) { return std::string(what) + ": " + strerror(errno); }

// Makes path an existing or new directory of this user's, no link, that only it
// may enter; empty, or why it is not one.
std::string makeOwnDir(const std::string& path) {
  if (mkdir(path.c_str(), kOwnerOnly) != 0 && errno != EEXIST)
    return failed("it could not be made");
  struct stat s;
  if (lstat(path.c_str(), &s) != 0) return failed("it could not be read");
  if (S_ISLNK(s.st_mode)) return "it is a link";
  if (!S_ISDIR(s.st_mode)) return "it is not a directory";
  if (s.st_uid != geteuid()) return "it is another user's";
  if ((s.st_mode & kPermissionBits) != kOwnerOnly && chmod(path.c_str(), kOwnerOnly) != 0)
    return failed("it could not be made owner-only");
  return std::string();
}

// Empty when kRoomNeeded bytes can be written in dir, else why not.
std::string roomIn(const std::string& dir) {
  std::string path = dir + kRoomProbe;
  int fd = mkstemp(&path[0]);
  if (fd < 0) return errno == ENOSPC ? "it is full" : failed("no file can be made in it");
  unlink(path.c_str());
  const std::vector<char> block(kRoomNeeded);
  size_t written = 0;
  while (written < block.size()) {
    ssize_t n = write(fd, block.data() + written, block.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    written += size_t(n);
  }
  int err = written < block.size() ? errno : 0;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0) return std::string();
  if (err == ENOSPC) return "it is full";
  if (err == EDQUOT) return "its user's disk quota is used up";
  errno = err;
  return failed("it cannot be written");
}

// dir/name, made ours, whose port sockets fit and that has room; empty, or why
// not in why (and, when noRoom is given, whether for want of room in it).
std::string displayDirIn(const std::string& dir, const std::string& name, std::string* why,
                         bool* noRoom = nullptr) {
  const std::string path = dir + "/" + name;
  const size_t socketPathMax = sizeof(sockaddr_un().sun_path) - 1;
  const size_t longest = path.size() + strlen(kLongestPortTail);
  if (longest > socketPathMax) {
    *why = "its message ports' socket paths would be " + std::to_string(longest) +
           " bytes long, above a socket's " + std::to_string(socketPathMax);
    return std::string();
  }
  *why = makeOwnDir(path);
  if (why->empty()) {
    *why = roomIn(path);
    if (noRoom) *noRoom = !why->empty();
  }
  return why->empty() ? path : std::string();
}

// The display's directory in the temporary directory GNUstep would take (made
// when missing); empty, with the directory passed over in dir and why (and
// noRoom when it has no room).
std::string gnustepDisplayDir(const std::string& name, std::string* dir, std::string* why,
                              bool* noRoom) {
  const char* base = getenv("TEMP");
  if (!base) base = getenv("TMP");
  if (!base) base = kDefaultBase;
  *dir = base;
  struct stat s;
  // Followed when a link, as GNUstep does.
  if (stat(base, &s) != 0) {
    *why = failed("it cannot be read");
    return std::string();
  }
  if (!S_ISDIR(s.st_mode)) {
    *why = "it is not a directory";
    return std::string();
  }
  if (!ownerOnly(s)) {
    *dir += std::string("/") + kSecurePrefix + std::to_string(geteuid());
    *why = makeOwnDir(*dir);
    if (!why->empty()) return std::string();
  }
  std::string path = displayDirIn(*dir, name, why, noRoom);
  if (path.empty()) *dir += "/" + name;
  return path;
}

// The display's directory below the first fallback name that is, or becomes,
// a directory of this user's alone; empty when none is. Each place it looked
// in is added to looked with why it was passed over.
std::string fallbackDisplayDir(const std::string& name, const std::string& lastResort,
                               std::string* looked) {
  const std::string first = kFallbackPrefix + std::to_string(geteuid());
  std::vector<std::string> roots;
  const char* runtime = getenv(kRuntimeDir);
  if (runtime && *runtime) roots.push_back(runtime);
  roots.push_back(lastResort);
  for (const std::string& root : roots) {
    // The first name's reason when no name is ours: the others only stand in for it.
    std::string why;
    for (int i = 0; i < kFallbackNames; ++i) {
      const std::string dir = root + "/" + (i == 0 ? first : first + "-" + std::to_string(i));
      std::string notOurs = makeOwnDir(dir);
      if (!notOurs.empty()) {
        if (i == 0) why = notOurs;
        continue;
      }
      std::string path = displayDirIn(dir, name, &why);
      if (!path.empty()) return path;
      // Too long or full here: so is every other name in this root.
      break;
    }
    *looked += (looked->empty() ? "" : " or ") + root + " (" + why + ")";
  }
  return std::string();
}

// FNV-1a, 64 bits: stable across runs and builds, as the name must be.
uint64_t nameHash(const std::string& text) {
  const uint64_t kOffset = 14695981039346656037ULL, kPrime = 1099511628211ULL;
  uint64_t hash = kOffset;
  for (unsigned char c : text) hash = (hash ^ c) * kPrime;
  return hash;
}

// The host as a part of a file name: lower case (host names are told apart
// without case), every other byte than letters, digits and kNameSafe written
// %XX (so that two hosts never share a name), and shortened when long.
std::string hostInName(const std::string& host) {
  std::string out;
  for (unsigned char c : host) {
    if (isalnum(c) || strchr(kNameSafe, c)) {
      out += char(tolower(c));
    } else {
      char escaped[4];
      snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  if (out.size() <= kMaxHostInName) return out;
  char hash[17];
  snprintf(hash, sizeof hash, "%016llx", (unsigned long long)nameHash(out));
  return out.substr(0, kHostHeadInName) + "~" + hash;
}

}  // namespace

namespace ui {

std::string displayTemporaryDirName(const char* display) {
  const xclient::DisplayName name(display);
  const std::string number = ":" + std::to_string(name.number());
  switch (name.transport()) {
    case xclient::DisplayName::Transport::Local:
      return kNamePrefix + number;
    case xclient::DisplayName::Transport::Tcp:
      // A display reached over TCP on this machine is the one of that number.
      if (xclient::namesThisMachine(name.address())) return kNamePrefix + number;
      return std::string(kNamePrefix) + "-" + hostInName(name.host()) + number;
    default:
      return std::string();
  }
}

bool useDisplayTemporaryDir(const std::string& lastResort) {
  std::string name = displayTemporaryDirName(getenv("DISPLAY"));
  if (name.empty()) return true;
  // TEMP names the display's directory already: started by a process that ran here.
  const char* temp = getenv("TEMP");
  struct stat s;
  if (temp && stat(temp, &s) == 0 && S_ISDIR(s.st_mode) && ownerOnly(s)) {
    const char* slash = strrchr(temp, '/');
    if (name == (slash ? slash + 1 : temp)) return true;
  }
  std::string passedOver, why;
  bool noRoom = false;
  std::string dir = gnustepDisplayDir(name, &passedOver, &why, &noRoom);
  if (dir.empty()) {
    std::string looked;
    dir = fallbackDisplayDir(name, lastResort, &looked);
    if (dir.empty() && noRoom) {
      displayTempLog.error(
          "Could not use %s as the display's own temporary directory (%s), nor one in %s: "
          "the program cannot start without room for its pasteboard and notification servers",
          passedOver.c_str(), why.c_str(), looked.c_str());
      return false;
    }
    if (dir.empty()) {
      displayTempLog.error(
          "Could not use %s as the display's own temporary directory (%s), nor one in %s: "
          "its clipboard may be shared with another display",
          passedOver.c_str(), why.c_str(), looked.c_str());
      return true;
    }
    displayTempLog.error("Passed over %s as the display's own temporary directory (%s): using %s",
                         passedOver.c_str(), why.c_str(), dir.c_str());
  }
  if (setenv("TEMP", dir.c_str(), 1) != 0)
    displayTempLog.error(
        "Could not point TEMP at %s: its clipboard may be shared with another "
        "display",
        dir.c_str());
  return true;
}

}  // namespace ui
