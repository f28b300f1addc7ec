// The generated keysym/Unicode table (keysymTable.cpp, written by tools/genkeysyms.py).
#ifndef RFB_KEYSYMTABLE_H
#define RFB_KEYSYMTABLE_H

namespace rfb {

struct KeysymUnicode {
  unsigned keysym;
  unsigned codePoint;
};

// Five control keys, then the legacy keysyms sorted by code point; each keysym and
// each code point once.
extern const KeysymUnicode keysymUnicodeTable[];
extern const int keysymUnicodeTableSize;

}  // namespace rfb

#endif
