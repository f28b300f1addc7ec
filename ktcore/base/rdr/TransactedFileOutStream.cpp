/*
 * Pending bytes go to the transaction's FILE, which the stream borrows without owning.
 */
#include "rdr/TransactedFileOutStream.h"

namespace rdr {

TransactedFileOutStream::TransactedFileOutStream(const char* path, int flags)
    : FileOutStream(nullptr, 0), transaction(path, flags) {
  reset(transaction.fp, false);
}

TransactedFileOutStream::~TransactedFileOutStream() {
  // The transaction member dies before the base class destructor runs, so the base must not still
  // hold its FILE.
  file.fp = nullptr;
  file.owns = false;
}

void TransactedFileOutStream::commit() {
  flush();
  reset(nullptr, false);
  transaction.commit();
}

}  // namespace rdr
