/*
 * Wraps text while a LocaleSetter without a name covers the call.
 */
#include "loc/wrapText.h"

#include "loc/LocaleSetter.h"

namespace loc {

plat::DString& wrapText(plat::DString& text, int width, int indent) {
  LocaleSetter setter(nullptr);
  text.wrap(width, indent);
  return text;
}

}  // namespace loc
