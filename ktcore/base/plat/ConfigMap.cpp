/*
 * Compares names byte by byte with only A to Z folded to lower case, so map ordering and
 * namesEqual agree on which names are the same.
 */
#include "plat/ConfigMap.h"

namespace plat {

namespace {

inline unsigned char foldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int compareNoCase(const char* a, const char* b) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  // Testing *x alone is enough: if b ends first, its zero differs from *x and stops the loop.
  while (*x && foldAscii(*x) == foldAscii(*y)) {
    ++x;
    ++y;
  }
  return int(foldAscii(*x)) - int(foldAscii(*y));
}

}  // namespace

bool NoCaseLess::operator()(const char* a, const char* b) const { return compareNoCase(a, b) < 0; }

bool namesEqual(const char* a, const char* b) { return compareNoCase(a, b) == 0; }

}  // namespace plat
