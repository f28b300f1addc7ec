// A file written under the target path followed by ".tmp" and renamed over
// the target only on commit, so readers never see a half-written file.
// Without a commit the temporary file is removed.
#ifndef PLAT_TRANSACTEDFILE_H
#define PLAT_TRANSACTEDFILE_H

#include "plat/DString.h"
#include "plat/FilePtr.h"

namespace plat {

class TransactedFile : public FilePtr {
public:
  // Opens the temporary file for writing with the FilePtr flags (always
  // truncated, FlagAppend does not apply); it takes the target's
  // permissions, and with FlagPrivate is made owner-only.
  TransactedFile(const char* path, int flags);
  ~TransactedFile();

  // Flushes, closes and renames the temporary file over the target. Does
  // nothing when no stream is open.
  void commit();

  const char* getPath() const { return path.c_str(); }
  const char* getTmpPath() const { return tmpPath.get(); }

  static const char* const tmpSuffix;

private:
  DString path;
  DString tmpPath;
};

}  // namespace plat

#endif
