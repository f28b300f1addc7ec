/*
 * Formats a rectangle as text, emptying the caller's buffer before appending to it.
 */
#include "rfb/Rect.h"

#include "plat/String.h"

namespace rfb {

char* Rect::print(char* buf) const {
  buf[0] = '\0';
  plat::strAppendf(buf, printSize, "%d,%d to %d,%d", tl.x, tl.y, br.x, br.y);
  return buf;
}

}  // namespace rfb
