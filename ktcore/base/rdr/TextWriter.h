// Writes text into any output stream, keeping a NUL just after the written data
// (not counted in the length) so the buffer is a C string at any moment.
#ifndef RDR_TEXTWRITER_H
#define RDR_TEXTWRITER_H

#include "plat/attributes.h"
#include "rdr/OutStream.h"

namespace rdr {

class TextWriter {
public:
  explicit TextWriter(OutStream* out) : out(out) {}

  // n < 0: up to the NUL; 0: nothing; n > 0: at most n bytes, never past the NUL.
  TextWriter& writeText(const char* s, int n = -1);
  // A formatting error that persists throws plat::Exception "Text formatting failed".
  TextWriter& printf(const char* fmt, ...) PLAT_PRINTF(2, 3);
  // count copies of cp; count < 1 writes nothing, not even the NUL.
  TextWriter& writeChar(int cp, int count = 1);

  OutStream* out;

private:
  void terminate();
};

}  // namespace rdr

#endif
