// Locale names (language[_territory][.codeset][@modifier], '-' also accepted
// before the territory), ':'-separated locale lists and translation candidates.
// No case is changed anywhere: "DE" and "de" are different texts.
#ifndef LOC_LOCALENAMES_H
#define LOC_LOCALENAMES_H

#include <string>
#include <vector>

#include "plat/String.h"

namespace loc {

// The parts of one locale name; hasTerritory tells an empty territory ("de_")
// from none ("de").
struct LocaleParts {
  std::string language;
  bool hasTerritory = false;
  std::string territory;
  bool hasCodeset = false;
  std::string codeset;
  bool hasModifier = false;
  std::string modifier;
};

LocaleParts splitLocaleName(const char* name);

// Normalised name: language + separator + territory, the preferred territory
// when language is prefLanguage, else the default country; null for no language.
plat::String defaultLocaleFor(const char* language, const char* territory, const char* prefLanguage,
                              const char* prefTerritory, const char* separator);
// Country of the default-country table, or null.
const char* defaultCountry(const char* language);

// Appends the normalised names of a ':'-separated list, without repetition.
void parseLocaleList(const char* text, std::vector<plat::String>& list,
                     const char* prefLanguage = nullptr, const char* prefTerritory = nullptr);
// Each locale, then its language alone, finally "en_US" and "en"; no repetition.
void localeCandidates(const std::vector<plat::String>& locales, std::vector<plat::String>& out);
// Appends the locales named by LANGUAGE; false when it is unset or gives nothing.
bool localesFromLanguageEnv(const char* locale, std::vector<plat::String>& list);
// Cleaned ':'-separated list of at most maxCount elements; null when none is left.
void sanitiseLocaleList(plat::String& out, const char* text, int maxCount, bool dropCodeset);

}  // namespace loc

#endif
