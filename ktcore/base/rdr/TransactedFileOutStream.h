// Output stream into a transacted file: the file at the path is replaced in
// one rename on commit, and left untouched when the stream is destroyed
// without commit.
#ifndef RDR_TRANSACTEDFILEOUTSTREAM_H
#define RDR_TRANSACTEDFILEOUTSTREAM_H

#include "plat/TransactedFile.h"
#include "rdr/FileOutStream.h"

namespace rdr {

class TransactedFileOutStream : public FileOutStream {
public:
  TransactedFileOutStream(const char* path, int flags);
  // Without commit the pending bytes are dropped and the temporary file
  // removed.
  ~TransactedFileOutStream() override;

  // Writes every pending byte, then renames the temporary file over the path.
  void commit();

private:
  plat::TransactedFile transaction;
};

}  // namespace rdr

#endif
