// Binding locale names to the C library's locales, and the process locale.
#ifndef LOC_RESOLVEDLOCALE_H
#define LOC_RESOLVEDLOCALE_H

#include <vector>

#include "plat/String.h"

namespace loc {

enum Codeset { CODESET_OTHER = 0, CODESET_UTF8 = 1, CODESET_LATIN1 = 2, CODESET_ASCII = 3 };

// A locale as the C library accepted it (the name may carry an added codeset).
struct ResolvedLocale {
  ResolvedLocale() : name("C"), codeset(CODESET_OTHER) {}
  ResolvedLocale(const char* n, int c) : name(n), codeset(c) {}

  plat::String name;
  int codeset;
};

struct CodesetVariant {
  const char* name;
  int codeset;
};

struct CodesetVariantTable {
  const CodesetVariant* entries;
  int count;
};

// Tried in order when a locale's own character set is not UTF-8.
extern const CodesetVariantTable kUtf8Variants;
extern const CodesetVariantTable kSingleByteVariants;

// Codeset class of a codeset name as nl_langinfo(CODESET) gives it.
int classifyCodeset(const char* codeset);
// Codeset class of the C library's locale for name; base and modifier receive
// the accepted (or given) name's parts before '.'/'@' and after '@' (null if none).
int classifyLocale(const char* name, plat::String& base, plat::String& modifier);
// The first "base.codeset[@modifier]" the C library accepts; rec is left alone otherwise.
bool tryCodesetVariants(const CodesetVariantTable& table, const char* base, const char* modifier,
                        ResolvedLocale& rec);
// Binds name to a locale the system supports, a UTF-8 variant preferred; cached.
bool resolveLocale(const char* name, ResolvedLocale& rec);
// The first name of list that binds, else "C"; logs each name that does not.
bool resolveFirstSupported(const std::vector<plat::String>& list, ResolvedLocale& rec);

// The process locale: what text operations use unless a thread overrides it.
void setProcessLocale(const std::vector<plat::String>& list);
ResolvedLocale getProcessLocale();
void storeProcessLocale(const ResolvedLocale& rec);

}  // namespace loc

#endif
