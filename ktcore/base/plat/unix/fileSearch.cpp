// Finding files in a list of directories and making unique file names.
#include <sys/stat.h>

#include <string>

#include "plat/Exception.h"
#include "plat/fileOps.h"
#include "plat/paths.h"

namespace plat {

// The first directory in list order that holds the name wins, whatever kind of file it is; a null
// String means none did.
String findFileInDirs(const std::vector<String>& dirs, const char* name) {
  for (const String& dir : dirs) {
    DString candidate = joinPath(dir.c_str() ? dir.c_str() : "", name, false);
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0) return candidate.takeString();
  }
  return String();
}

String uniqueFileName(const char* dir, const char* name, const char* pre, const char* post,
                      int maxTries) {
  String clean = replaceUnsafeChars(name, '-');
  std::string base = clean.c_str();
  std::string ext;
  // Only the last suffix is split off: a.tar.gz with pre "-" is tried as a.tar.gz, then
  // a.tar-1.gz, a.tar-2.gz and so on up to maxTries.
  size_t dot = base.rfind('.');
  if (dot != std::string::npos) {
    ext = base.substr(dot);
    base.resize(dot);
  }
  std::string stem = std::string(dir ? dir : "") + "/" + base;
  if (maxTries < 0) throw Exception("Too many files with same name");
  std::string candidate = stem + ext;
  // Nothing is created here, so the name is known to be free only at the moment of the check.
  if (!fileExists(candidate.c_str())) return String(candidate.c_str());
  for (int n = 1; n <= maxTries; n++) {
    candidate = stem + (pre ? pre : "") + std::to_string(n) + (post ? post : "") + ext;
    if (!fileExists(candidate.c_str())) return String(candidate.c_str());
  }
  throw Exception("Too many files with same name");
}

}  // namespace plat
