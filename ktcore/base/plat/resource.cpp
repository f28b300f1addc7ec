#include "plat/resource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

#include "os/nsUtil.h"
#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/FilePtr.h"
#include "plat/LogSrc.h"
#include "plat/fileOps.h"
#include "plat/String.h"

namespace plat {

namespace {

LogSrc resourceLog("Resource");

struct Resource {
  Buf bytes;
  String origin;  // the file read, null for a registered resource
};

typedef std::map<String, Resource, StrLess> ResourceStore;

// Never destroyed: the bytes it points at live until the process ends, and
// they stay reachable through it for the leak checker.
ResourceStore& store() {
  static ResourceStore* resources = new ResourceStore();
  return *resources;
}

// A file that cannot be read is said once, however often it is asked for.
std::set<String, StrLess>& reported() {
  static std::set<String, StrLess>* paths = new std::set<String, StrLess>();
  return *paths;
}

// Runs a read of the opened file at path; every failure names the file (the
// open's own do already).
template <typename Read>
auto readNamed(const char* path, Read read) -> decltype(read()) {
  try {
    return read();
  } catch (Exception& e) {
    throw Exception(0, "Error reading \"%s\": %s", path, e.str());
  }
}

void reportOnce(const char* path, const Exception& e) {
  if (reported().insert(String(path)).second) resourceLog.error("%s", e.str());
}

// A folder of the wrapper's that is missing or cannot be read holds every
// resource asked of it: false then, said once for all of them.
bool folderUsable(const char* dir, const char* folder) {
  DString path("%s/%s", dir, folder);
  struct stat st;
  const char* why = nullptr;
  if (stat(path.c_str(), &st) != 0)
    why = pathAbsent(path.c_str()) ? "missing" : "out of reach";
  else if (!S_ISDIR(st.st_mode))
    why = "not a folder";
  else if (access(path.c_str(), R_OK | X_OK) != 0)
    why = "not readable";
  if (!why) return true;
  if (reported().insert(String(path.c_str())).second)
    resourceLog.error("Resource folder %s is %s; its resources are not used", path.c_str(), why);
  return false;
}

// The file of a resource not yet read; false, with no line, when nothing stands
// there: most names asked for are absent (the translations of most locales).
bool filePath(const char* name, const char* folder, DString& path) {
  const char* dir = os::getResourcePath();
  if (!dir || (folder && !folderUsable(dir, folder))) return false;
  path = folder ? DString("%s/%s/%s", dir, folder, name) : DString("%s/%s", dir, name);
  return !pathAbsent(path.c_str());
}

}  // namespace

void checkResourceSize(int64_t size, int64_t maxSize) {
  if (size > maxSize)
    throw Exception(0, "the file is %lld bytes, more than the %lld allowed", (long long)size,
                    (long long)maxSize);
}

void checkOpenedResourceSize(FILE* file, int64_t maxSize) {
  int64_t size = fileStreamSize(file);
  if (size == 0) throw Exception("the file is empty");
  checkResourceSize(size, maxSize);
}

MBuf<unsigned char> readResourceFile(const char* path, int maxSize) {
  FilePtr file(path, FilePtr::ModeRead, 0);
  return readNamed(path, [&] {
    checkOpenedResourceSize(file.get(), maxSize);
    return file.readAll(maxSize);
  });
}

void addResource(const char* name, int size, const unsigned char* data) {
  Resource& r = store()[String(name)];
  r.bytes.size = size;
  r.bytes.data = data;
  r.origin = String();
}

Buf getResource(const char* name, const char* folder, int maxSize) {
  ResourceStore::iterator it = store().find(name);
  if (it != store().end()) return it->second.bytes;
  DString path;
  if (!filePath(name, folder, path)) return Buf();
  try {
    MBuf<unsigned char> bytes = readResourceFile(path.c_str(), maxSize);
    // Kept until exit: handed-out views never dangle.
    unsigned char* kept = bytes.data;
    int size = bytes.size;
    bytes.data = nullptr;
    bytes.size = 0;
    addResource(name, size, kept);
    Resource& r = store()[String(name)];
    r.origin = String(path.c_str());
    return r.bytes;
  } catch (Exception& e) {
    reportOnce(path.c_str(), e);
    return Buf();
  }
}

int readResourceHead(const char* name, const char* folder, unsigned char* out, int size) {
  ResourceStore::iterator it = store().find(name);
  if (it != store().end()) {
    int n = std::min(size, it->second.bytes.size);
    if (n > 0) memcpy(out, it->second.bytes.data, size_t(n));
    return std::max(n, 0);
  }
  DString path;
  if (!filePath(name, folder, path)) return 0;
  try {
    FilePtr file(path.c_str(), FilePtr::ModeRead, 0);
    return readNamed(path.c_str(), [&] {
      // Only the head is read: the size matters only when there is none.
      checkOpenedResourceSize(file.get(), INT64_MAX);
      return fileRead(file.get(), out, size);
    });
  } catch (Exception& e) {
    reportOnce(path.c_str(), e);
    return 0;
  }
}

const char* resourceOrigin(const char* name) {
  ResourceStore::iterator it = store().find(name);
  return it == store().end() ? nullptr : it->second.origin.get();
}

}  // namespace plat
