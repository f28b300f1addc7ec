// Translation files: a subset of the PO format (msgid/msgstr pairs separated
// by empty lines, '#' comments, quoted continuation lines, C escapes).
#ifndef LOC_POFILE_H
#define LOC_POFILE_H

#include "plat/DString.h"
#include "plat/MBuf.h"

namespace rdr {
class InStream;
}

namespace loc {

class Localize;

// "<dir>/strings.<locale>.po"; true when it was read. Silent when absent
// (pathAbsent) or when locale holds anything but letters and '_'.
bool loadPoFile(const char* dir, const char* locale, Localize* store);
// The built-in resource "strings.<locale>.po"; true when it was read.
bool loadPoResource(const char* locale, Localize* store);
// The bytes of that resource ({0, null} when there is none), fetched through
// Foundation the first time, and their parse.
plat::Buf getPoResource(const char* locale);
bool parsePoResource(const char* locale, plat::Buf data, Localize* store);
// Stores every entry of in under language locale; errors are logged with
// label and line number and skipped. An empty msgstr keeps the existing text.
void parsePo(rdr::InStream& in, const char* label, const char* locale, Localize* store);
// Appends the content of one quoted string; throws plat::Exception on bad syntax.
void unescapePoString(const char* text, plat::DString& out);

}  // namespace loc

#endif
