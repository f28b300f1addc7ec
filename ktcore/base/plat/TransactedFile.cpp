#include "plat/TransactedFile.h"

#include <cstdio>

#include "plat/Exception.h"
#include "plat/LogSrc.h"
#include "plat/fileOps.h"

namespace plat {

namespace {

LogSrc transactedFileLog("TransactedFile");

}  // namespace

const char* const TransactedFile::tmpSuffix = ".tmp";

// With FlagPrivate the temporary file is made owner-only also when there is
// no target yet: a stale temporary file is truncated, not recreated, and
// keeps whatever mode it had. The temporary file is always truncated, even
// with FlagAppend: the rename replaces the whole target, so appending would
// put a stale leftover of an earlier write into it.
TransactedFile::TransactedFile(const char* path_, int flags) {
  path.append(path_);
  tmpPath.append(path_);
  tmpPath.append(tmpSuffix);
  open(tmpPath.c_str(), ModeWrite, flags & ~FlagAppend);
  if (!fp) return;
  try {
    fileCopyPerms(path.c_str(), fp);
    if (flags & FlagPrivate) fileMakePrivate(fp, tmpPath.c_str());
  } catch (Exception& e) {
    transactedFileLog.error("%s", e.str());
  }
}

TransactedFile::~TransactedFile() {
  closeQuietly();
  if (tmpPath.get()) tryFileRemove(tmpPath.get());
}

// The stream is let go before fclose, so a failing close cannot leave it to
// be closed a second time by the destructor. A write that failed earlier has
// dropped its bytes, and a later flush succeeds: only the error flag still
// tells that the file is short.
void TransactedFile::commit() {
  if (!fp) return;
  flush();
  if (ferror(fp)) throw Exception(0, "Error writing \"%s\": a write to it failed", tmpPath.c_str());
  FILE* f = fp;
  fp = nullptr;
  if (fclose(f) != 0) throw StdlibException("fclose");
  fileRename(tmpPath.c_str(), path.c_str());
  tmpPath.clear();
}

}  // namespace plat
