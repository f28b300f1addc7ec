// Depth-first search for a file name below a directory.
#include <cstring>
#include <sys/stat.h>

#include <string>

#include "os/DirEnum.h"
#include "plat/Exception.h"
#include "plat/fileOps.h"

namespace plat {

namespace {

// Subtrees first, then the entry itself; links to directories are followed.
String searchTree(const std::string& dir, const char* name) {
  os::DirEnum entries(dir.c_str());
  while (const char* entry = entries.next()) {
    std::string entryName = entry;
    std::string full = dir + "/" + entryName;
    struct stat st;
    bool found = stat(full.c_str(), &st) == 0;
    if (found && S_ISDIR(st.st_mode)) {
      String hit = searchTree(full, name);
      if (!hit.isNull()) return hit;
    }
    if (found && name && entryName == name) return String(full.c_str());
  }
  return String();
}

}  // namespace

String findFileRecursive(const char* dir, const char* name) {
  try {
    return searchTree(dir, name);
  } catch (Exception&) {
    return String();
  }
}

}  // namespace plat
