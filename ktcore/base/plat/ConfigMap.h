// Name-to-value maps whose names compare without regard to ASCII case.
#ifndef PLAT_CONFIGMAP_H
#define PLAT_CONFIGMAP_H

#include <map>

#include "plat/String.h"

namespace plat {

// Orders names without regard to ASCII case (not locale-dependent); null first.
struct NoCaseLess {
  typedef void is_transparent;
  bool operator()(const char* a, const char* b) const;
  bool operator()(const String& a, const String& b) const { return (*this)(a.buf, b.buf); }
  bool operator()(const String& a, const char* b) const { return (*this)(a.buf, b); }
  bool operator()(const char* a, const String& b) const { return (*this)(a, b.buf); }
};

// Name -> value text, names compared without regard to ASCII case.
typedef std::map<String, String, NoCaseLess> ConfigMap;

// ASCII case-insensitive equality of two names; null equals only null.
bool namesEqual(const char* a, const char* b);

}  // namespace plat

#endif
