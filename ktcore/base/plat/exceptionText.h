// The one-line text of an exception.
#ifndef PLAT_EXCEPTIONTEXT_H
#define PLAT_EXCEPTIONTEXT_H

#include "plat/Exception.h"

namespace plat {

// "[<type>] <message>" (the type part only when there is one), within 256
// bytes; returns buf.
char* formatExceptionText(char (&buf)[Exception::kTextSize], const Exception& e);

}  // namespace plat

#endif
