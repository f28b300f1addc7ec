// Reading key=value files into a configuration, and rewriting them safely:
// every rewrite goes through a transacted file and replaces the file in one
// rename. A missing file counts as empty when rewriting. Every read is
// bounded: a file larger than kMaxFileSize, or one that grows past it while it
// is read, is refused with both sizes.
#ifndef PLAT_FILECONFIG_H
#define PLAT_FILECONFIG_H

#include <cstdint>

#include "plat/ConfigMap.h"
#include "plat/configFile.h"

namespace plat {

class Configuration;

class FileConfig {
public:
  // Far above any real file, whose few lines are each at most
  // rdr::InStream::kDefaultMaxLine bytes long.
  static constexpr int64_t kMaxFileSize = 16 << 20;

  // Applies the file at priority; a missing file passes the open error on.
  static void read(Configuration& conf, const char* path, int priority);
  // As read, for a file that may well not exist: false, without the cost of
  // an exception, when its path names nothing (ENOENT, ENOTDIR). The attempt
  // is logged either way; a link that leads to no file is passed over the
  // same way, in a line that names it and its target.
  static bool readIfPresent(Configuration& conf, const char* path, int priority);
  // Rewrites the file with every parameter of conf that differs from
  // reference; nothing is written when none differs. flags are FilePtr flags.
  static void saveChanges(Configuration& conf, const char* path, const Configuration& reference,
                          int flags);
  static void setValue(const char* path, const char* name, const char* value, int flags);
  static void setValueIfAbsent(const char* path, const char* name, const char* value, int flags);
  // A missing file stays missing.
  static void removeValue(const char* path, const char* name, int flags);
  // Lines are kept as written, bytes that are not UTF-8 included, so that a
  // rewrite changes only the entries it is asked to.
  static void readMap(const char* path, ConfigMap& map, const AliasMap* aliases);
  static void writeMap(const char* path, const ConfigMap& map, int flags);
};

}  // namespace plat

#endif
