// Percent encoding of texts in endpoint addresses.
#ifndef PLAT_PERCENT_H
#define PLAT_PERCENT_H

#include "plat/String.h"

namespace plat {

// Keeps letters, digits and "*-._"; other bytes become %XX (bytes of 0x80 and
// above only with encodeNonAscii). Null gives null.
String percentEncode(const char* s, bool encodeNonAscii);
// %XX gives one byte; a bad escape throws Exception "Bad percent encoding".
String percentDecode(const char* s, bool plusIsSpace);

}  // namespace plat

#endif
