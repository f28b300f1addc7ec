/*
 * Appends its own name to the type text for type checks.
 */
#include "rdr/OutStreamFull.h"

namespace rdr {

OutStreamFull::OutStreamFull(const char* m) : plat::Exception(m) {
  plat::strAppend(type, kTextSize, "OutStreamFull");
}

OutStreamFull::~OutStreamFull() {}

}  // namespace rdr
