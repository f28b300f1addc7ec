#include "ui/DisplayTemporaryDir.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "plat/LogSrc.h"

namespace {

plat::LogSrc displayTempLog("DisplayTemporaryDir");

// GNUstep takes a directory that only its user may enter as it is, and makes a
// subdirectory of this name (with the user id) in any other.
const char kSecurePrefix[] = "GNUstepSecure";
const char kDefaultBase[] = "/tmp";
const char kNamePrefix[] = "display";
const char kLocalHost[] = "unix";
const mode_t kOwnerOnly = 0700;
// Also taken by GNUstep as a temporary directory of the user's alone.
const mode_t kOwnerReadWrite = 0600;
const mode_t kPermissionBits = 0777;
// GNUstep's message ports are sockets at NSMessagePort/ports/PID.N below the
// temporary directory: the longest such tail (a 7-digit process id), which
// must still fit a socket's path.
const char kLongestPortTail[] = "/NSMessagePort/ports/4194304.9999";

bool ownerOnly(const struct stat& s) {
  mode_t perm = s.st_mode & kPermissionBits;
  return s.st_uid == geteuid() && (perm == kOwnerOnly || perm == kOwnerReadWrite);
}

// An existing or new directory of this user's, no link, that only it may enter.
bool makeOwnDir(const std::string& path) {
  if (mkdir(path.c_str(), kOwnerOnly) != 0 && errno != EEXIST) return false;
  struct stat s;
  if (lstat(path.c_str(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != geteuid()) return false;
  return (s.st_mode & kPermissionBits) == kOwnerOnly || chmod(path.c_str(), kOwnerOnly) == 0;
}

// The directory GNUstep would take for its temporary directory, made when
// missing; empty when it would take none.
std::string gnustepTemporaryDir() {
  const char* base = getenv("TEMP");
  if (!base) base = getenv("TMP");
  if (!base) base = kDefaultBase;
  struct stat s;
  if (stat(base, &s) != 0 || !S_ISDIR(s.st_mode)) return std::string();
  if (ownerOnly(s)) return base;
  std::string secure = std::string(base) + "/" + kSecurePrefix + std::to_string(geteuid());
  return makeOwnDir(secure) ? secure : std::string();
}

}  // namespace

namespace ui {

std::string displayTemporaryDirName(const char* display) {
  if (!display) return std::string();
  const char* colon = strrchr(display, ':');
  if (!colon || !colon[1]) return std::string();
  std::string host(display, size_t(colon - display));
  // DECnet names its node with a double colon.
  if (!host.empty() && host.back() == ':') host.pop_back();
  if (host == kLocalHost) host.clear();
  std::string number(colon + 1);
  size_t dot = number.find('.');
  if (dot != std::string::npos) number.erase(dot);
  if (number.empty()) return std::string();
  std::string name = kNamePrefix;
  if (!host.empty()) name += "-" + host;
  name += ":" + number;
  // A path form's slashes, or a protocol's, would name directories below.
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

void useDisplayTemporaryDir() {
  std::string name = displayTemporaryDirName(getenv("DISPLAY"));
  if (name.empty()) return;
  std::string base = gnustepTemporaryDir();
  if (base.empty()) return;
  // TEMP names the display's directory already: started by a process that ran here.
  size_t slash = base.find_last_of('/');
  if (base.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, name) == 0)
    return;
  std::string dir = base + "/" + name;
  const size_t socketPathMax = sizeof(sockaddr_un().sun_path) - 1;
  if (dir.size() + strlen(kLongestPortTail) > socketPathMax || !makeOwnDir(dir) ||
      setenv("TEMP", dir.c_str(), 1) != 0)
    displayTempLog.error(
        "Could not use %s as the display's own temporary directory: "
        "its clipboard may be shared with another display",
        dir.c_str());
}

}  // namespace ui
