/*
 * Builds the text by appending, so the buffer is first made an empty string.
 */
#include "plat/exceptionText.h"

namespace plat {

char* formatExceptionText(char (&buf)[Exception::kTextSize], const Exception& e) {
  buf[0] = '\0';
  if (e.type[0]) strAppendf256(buf, "[%s] ", e.type);
  strAppend(buf, Exception::kTextSize, e.str());
  return buf;
}

}  // namespace plat
