// Filling translated texts with arguments. A directive is '%', then any of
// '+' (sign), '.N' (cut a text to N bytes) and 'i$' (argument i, from 1), each
// at most once and in any order, then 'D', 'S' or 'X'; "%%" is one '%'.
#ifndef LOC_FORMAT_H
#define LOC_FORMAT_H

#include <cstdint>

#include "plat/DString.h"

namespace loc {

// One argument record; records are chained through next and numbered from 1.
struct FormatArg {
  enum Type { SIGNED = 0, UNSIGNED = 1, TEXT = 2 };

  explicit FormatArg(int32_t v, FormatArg* n = nullptr)
      : type(SIGNED), ival(v), uval(0), str(""), next(n) {}
  explicit FormatArg(uint32_t v, FormatArg* n = nullptr)
      : type(UNSIGNED), ival(0), uval(v), str(""), next(n) {}
  explicit FormatArg(const char* s, FormatArg* n = nullptr)
      : type(TEXT), ival(0), uval(0), str(s ? s : ""), next(n) {}

  int type;
  int32_t ival;
  uint32_t uval;
  const char* str;
  FormatArg* next;
};

// Replaces out's contents with fmt filled from args (null: no arguments).
// A bad directive becomes "%%" and is logged once per call; never throws.
plat::DString& format(plat::DString& out, const char* fmt, FormatArg* const& args);
plat::DString formatToNew(const char* fmt, FormatArg* const& args);

}  // namespace loc

#endif
