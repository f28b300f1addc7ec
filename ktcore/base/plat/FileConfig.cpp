#include "plat/FileConfig.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "plat/ConfigParameter.h"
#include "plat/Configuration.h"
#include "plat/Exception.h"
#include "plat/LogSrc.h"
#include "rdr/FileInStream.h"
#include "rdr/TransactedFileOutStream.h"

namespace plat {

namespace {

LogSrc fileConfigLog("FileConfig");

const int kLookingLevel = 110;
const int kReadingLevel = 100;
// Shown under the default Log (*:stderr:10).
const int kNoticeLevel = 10;
const int kLinkTargetSize = 4096;

// The file or a directory on its path does not exist.
bool isMissingError(int err) { return err == ENOENT || err == ENOTDIR; }

// Nothing to read stands at path: a link there that leads to no file is said,
// as what it led to may be a policy that has been removed.
void sayDanglingLink(const char* path) {
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return;
  char target[kLinkTargetSize];
  ssize_t n = readlink(path, target, sizeof target - 1);
  if (n < 0) return;  // removed since the look: nothing stands there now
  target[n] = '\0';
  fileConfigLog.write(kNoticeLevel,
                      "Configuration file %s is a link to %s, which leads to no file; it is "
                      "not read",
                      path, target);
}

// Loads the file for a rewrite; false when it does not exist.
bool loadExisting(const char* path, ConfigMap& map, const AliasMap* aliases) {
  try {
    FileConfig::readMap(path, map, aliases);
    return true;
  } catch (SystemException& e) {
    if (!isMissingError(e.err)) throw;
    return false;
  }
}

void logLooking(const Configuration& conf, const char* path) {
  fileConfigLog.write(kLookingLevel, "Looking for %s config in %s", conf.getName(), path);
}

void readFound(Configuration& conf, const char* path, int priority) {
  rdr::FileInStream in(path, 0, FileConfig::kMaxFileSize);
  fileConfigLog.write(kReadingLevel, "Reading %s config from %s", conf.getName(), path);
  ConfigParameter::ValueOrigin origin(path);
  readConfigLines(in, conf, priority);
}

}  // namespace

void FileConfig::read(Configuration& conf, const char* path, int priority) {
  logLooking(conf, path);
  readFound(conf, path, priority);
}

bool FileConfig::readIfPresent(Configuration& conf, const char* path, int priority) {
  logLooking(conf, path);
  // Any other failure is left to the open, which reports it.
  struct stat st;
  if (stat(path, &st) != 0 && isMissingError(errno)) {
    sayDanglingLink(path);
    return false;
  }
  readFound(conf, path, priority);
  return true;
}

void FileConfig::saveChanges(Configuration& conf, const char* path, const Configuration& reference,
                             int flags) {
  ConfigMap map;
  loadExisting(path, map, &conf.getAliases());
  if (diffConfigMap(conf, reference, map)) writeMap(path, map, flags);
}

void FileConfig::setValue(const char* path, const char* name, const char* value, int flags) {
  ConfigMap map;
  loadExisting(path, map, nullptr);
  map[String(name)] = String(value);
  writeMap(path, map, flags);
}

void FileConfig::setValueIfAbsent(const char* path, const char* name, const char* value,
                                  int flags) {
  ConfigMap map;
  loadExisting(path, map, nullptr);
  if (map.count(name)) return;
  map[String(name)] = String(value);
  writeMap(path, map, flags);
}

void FileConfig::removeValue(const char* path, const char* name, int flags) {
  ConfigMap map;
  if (!loadExisting(path, map, nullptr)) return;
  map.erase(String(name));
  writeMap(path, map, flags);
}

void FileConfig::readMap(const char* path, ConfigMap& map, const AliasMap* aliases) {
  rdr::FileInStream in(path, 0, kMaxFileSize);
  readConfigMap(in, map, aliases);
}

void FileConfig::writeMap(const char* path, const ConfigMap& map, int flags) {
  rdr::TransactedFileOutStream out(path, flags);
  writeConfigMap(out, map);
  out.commit();
}

}  // namespace plat
