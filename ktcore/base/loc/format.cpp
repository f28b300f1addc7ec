/*
 * Copies the text piece by piece into a separate buffer, which replaces out only at the end. After
 * each '%', readModifiers parses what follows, directiveArg picks the argument, and convert checks
 * letter, modifiers and argument type together before writing. When one of these steps refuses,
 * scanning resumes right after the '%', so the rest of the directive appears as text.
 */
#include "loc/format.h"

#include <cstdio>
#include <cstring>

#include "loc/locLog.h"
#include "plat/num.h"
#include "plat/utf8.h"

namespace loc {

namespace {

const int kBase = 10;

// Follows n - 1 links, so 1 gives the head; null when the chain is shorter than n.
const FormatArg* nthArg(const FormatArg* args, int n) {
  while (args && --n > 0) args = args->next;
  return args;
}

struct Directive {
  bool sign = false;
  bool hasPrecision = false;
  int precision = 0;
  bool hasPosition = false;
  int position = 0;
  char conversion = 0;
};

// Reads the modifiers after a '%'; *pos is left on the conversion letter (the
// NUL when fmt ends inside the directive).
void readModifiers(const char** pos, Directive& d) {
  const char* p = *pos;
  for (;;) {
    // A repeated modifier is not consumed: in "%++D" the second '+' ends up as the conversion
    // letter, and the directive is refused.
    if (!d.sign && *p == '+') {
      d.sign = true;
      p++;
      continue;
    }
    if (!d.hasPrecision && *p == '.') {
      const char* q = p + 1;
      int n;
      // With no number above zero after it, the '.' itself is left as the conversion letter.
      if (plat::parseInt(&n, &q, kBase) && n > 0) {
        d.hasPrecision = true;
        d.precision = n;
        p = q;
        continue;
      }
      break;
    }
    if (!d.hasPosition) {
      const char* q = p;
      int i;
      // Digits count only with the '$': "%2$S" selects argument 2, while "%2D" stops on the '2'
      // and is refused.
      if (plat::parseInt(&i, &q, kBase) && i > 0 && *q == '$') {
        d.hasPosition = true;
        d.position = i;
        p = q + 1;
        continue;
      }
    }
    break;
  }
  d.conversion = *p;
  *pos = p;
}

const FormatArg* directiveArg(const Directive& d, const FormatArg* args) {
  if (d.hasPosition) return nthArg(args, d.position);
  // A directive without a position is accepted only when there is exactly one argument; with two,
  // "%S" is refused.
  if (!args || args->next) return nullptr;
  return args;
}

// Writes the converted argument; false for a combination that is not allowed.
bool convert(const Directive& d, const FormatArg* a, plat::DString& out) {
  // The longest number is "-2147483648", 11 characters and the NUL.
  char num[16];
  if (d.hasPrecision) {
    // A precision goes only with an unsigned-looking 'S' directive, so "%+.3S" is refused even for
    // a text.
    if (d.conversion != 'S' || d.sign || a->type != FormatArg::TEXT) return false;
    out.append(plat::makeValidUtf8(a->str, nullptr, d.precision).c_str());
    return true;
  }
  if (d.sign) {
    if (d.conversion != 'D' || a->type != FormatArg::SIGNED) return false;
    snprintf(num, sizeof(num), "%+d", a->ival);
  } else if (d.conversion == 'X') {
    if (a->type != FormatArg::UNSIGNED) return false;
    snprintf(num, sizeof(num), "%x", a->uval);
  } else if (d.conversion == 'S') {
    if (a->type != FormatArg::TEXT) return false;
    out.append(a->str);
    return true;
  } else if (d.conversion == 'D') {
    if (a->type == FormatArg::UNSIGNED)
      snprintf(num, sizeof(num), "%u", a->uval);
    else if (a->type == FormatArg::SIGNED)
      snprintf(num, sizeof(num), "%d", a->ival);
    else
      return false;
  } else {
    return false;
  }
  out.append(num);
  return true;
}

bool isConversion(char c) { return c == 'D' || c == 'S' || c == 'X'; }

}  // namespace

plat::DString& format(plat::DString& out, const char* fmt, FormatArg* const& args) {
  if (!fmt) fmt = "";
  plat::DString result;
  result.reserve(2 * static_cast<int>(strlen(fmt)) + 1);
  result.append("");
  bool ok = true;
  const char* p = fmt;
  for (;;) {
    const char* pct = strchr(p, '%');
    if (!pct) {
      result.append(p);
      break;
    }
    result.append(p, static_cast<int>(pct - p));
    p = pct + 1;
    if (*p == '%') {
      result.append("%");
      p++;
      continue;
    }
    Directive d;
    const char* q = p;
    readModifiers(&q, d);
    // If fmt ends inside a directive, the conversion is the NUL, which is refused here, so p never
    // moves past the end.
    const FormatArg* arg = isConversion(d.conversion) ? directiveArg(d, args) : nullptr;
    if (arg && convert(d, arg, result)) {
      p = q + 1;
    } else {
      // Whatever followed the '%' is copied as plain text.
      result.append("%%");
      // p still points just after the '%': "%q" comes out as "%%q".
      ok = false;
    }
  }
  // fmt may be out's own text: log before out is replaced.
  if (!ok) vlog.error("Bad loc string for args - %s", fmt);
  out = static_cast<plat::DString&&>(result);
  return out;
}

plat::DString formatToNew(const char* fmt, FormatArg* const& args) {
  plat::DString out;
  format(out, fmt, args);
  return out;
}

}  // namespace loc
