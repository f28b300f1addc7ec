// A length-prefixed string or a line longer than the reader's maximum.
#ifndef RDR_STRINGTOOLONGEXCEPTION_H
#define RDR_STRINGTOOLONGEXCEPTION_H

#include "plat/Exception.h"

namespace rdr {

class StringTooLongException : public plat::Exception {
public:
  explicit StringTooLongException(const char* msg) : plat::Exception(msg) {
    plat::strAppend(type, kTextSize, "StringTooLongException");
  }
  ~StringTooLongException() override {}
};

}  // namespace rdr

#endif
