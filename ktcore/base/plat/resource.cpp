#include "plat/resource.h"

#include <climits>
#include <map>

#include "os/nsUtil.h"
#include "plat/DString.h"
#include "plat/Exception.h"
#include "plat/FilePtr.h"
#include "plat/fileOps.h"
#include "plat/String.h"

namespace plat {

namespace {

typedef std::map<String, Buf, StrLess> ResourceStore;

// Never destroyed: the bytes it points at live until the process ends, and
// they stay reachable through it for the leak checker.
ResourceStore& store() {
  static ResourceStore* resources = new ResourceStore();
  return *resources;
}

const int kMaxResourceSize = INT_MAX;

}  // namespace

void addResource(const char* name, int size, const unsigned char* data) {
  Buf& b = store()[String(name)];
  b.size = size;
  b.data = data;
}

Buf getResource(const char* name, const char* folder) {
  ResourceStore::iterator it = store().find(name);
  if (it != store().end()) return it->second;
  try {
    const char* dir = os::getResourcePath();
    if (!dir) return Buf();
    DString path = folder ? DString("%s/%s/%s", dir, folder, name) : DString("%s/%s", dir, name);
    // Most names asked for are absent (the translations of most locales):
    // no exception for them.
    if (!pathExists(path.c_str())) return Buf();
    FilePtr file(path.c_str(), 0, 0);
    MBuf<unsigned char> bytes = file.readAll(kMaxResourceSize);
    // Kept until exit: handed-out views never dangle.
    unsigned char* kept = bytes.data;
    int size = bytes.size;
    bytes.data = nullptr;
    bytes.size = 0;
    addResource(name, size, kept);
    return store()[String(name)];
  } catch (Exception&) {
    return Buf();
  }
}

}  // namespace plat
