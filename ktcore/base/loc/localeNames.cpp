/*
 * Splits, completes and cleans locale names and colon-separated lists of them, working on the text
 * alone: nothing here asks the C library whether a locale exists. splitLocaleName cuts a name into
 * parts for the list functions. parseLocaleList then completes each element through
 * defaultLocaleFor, localeCandidates widens a list with bare languages and English, and
 * sanitiseLocaleList rebuilds a list from only those parts that pass its checks.
 */
#include "loc/localeNames.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace loc {

namespace {

// Two letters and the NUL fill each field, so three-letter codes cannot be listed.
struct CountryRow {
  char language[3];
  char country[3];
};

// Sorted by language in byte order, for binary search.
const CountryRow kDefaultCountries[] = {
    {"af", "ZA"}, {"be", "BY"}, {"bg", "BG"}, {"ca", "ES"}, {"cs", "CZ"}, {"da", "DK"},
    {"de", "DE"}, {"dz", "BT"}, {"el", "GR"}, {"en", "US"}, {"es", "ES"}, {"et", "EE"},
    {"fa", "IR"}, {"fi", "FI"}, {"fo", "FO"}, {"fr", "FR"}, {"ga", "IE"}, {"gu", "IN"},
    {"he", "IL"}, {"hi", "IN"}, {"hr", "HR"}, {"hu", "HU"}, {"hy", "AM"}, {"is", "IS"},
    {"it", "IT"}, {"iu", "CA"}, {"ja", "JP"}, {"ka", "GE"}, {"ko", "KR"}, {"lt", "LT"},
    {"lv", "LV"}, {"mk", "MK"}, {"mr", "IN"}, {"mt", "MT"}, {"nb", "NO"}, {"ne", "NP"},
    {"nl", "NL"}, {"nn", "NO"}, {"pl", "PL"}, {"pt", "BR"}, {"ro", "RO"}, {"ru", "RU"},
    {"sk", "SK"}, {"sl", "SI"}, {"sr", "RS"}, {"sv", "SE"}, {"th", "TH"}, {"to", "TO"},
    {"tr", "TR"}, {"uk", "UA"}, {"ur", "PK"}, {"uz", "UZ"}, {"vi", "VN"}, {"zh", "CN"},
};
const int kDefaultCountryCount = sizeof(kDefaultCountries) / sizeof(kDefaultCountries[0]);

// In bytes, for each of language, territory and codeset.
const int kMaxSanitisedPart = 16;

bool allOf(const std::string& s, bool (*pred)(char)) {
  for (char c : s)
    if (!pred(c)) return false;
  return true;
}

// The cast matters: isalpha is undefined for negative values, which a plain char above 127 may
// have.
bool isLetter(char c) { return isalpha(static_cast<unsigned char>(c)) != 0; }

bool isCodesetChar(char c) {
  return isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

// allOf is true for an empty string, so emptiness is tested separately.
bool sanePart(const std::string& s, bool (*pred)(char)) {
  return !s.empty() && s.size() <= kMaxSanitisedPart && allOf(s, pred);
}

void addUnique(std::vector<plat::String>& list, const std::string& s) {
  plat::addUnique(list, s.c_str());
}

}  // namespace

// The parts are optional but come in a fixed order: "sr_RS.UTF-8@latin" gives "sr", "RS", "UTF-8"
// and "latin". The has flags tell an empty part from an absent one, as in "de_" and "de". The
// territory ends only at '.' or '@', so "zh-Hant-TW" has the territory "Hant-TW".
LocaleParts splitLocaleName(const char* name) {
  LocaleParts p;
  if (!name) return p;
  size_t n = strcspn(name, "_-.@");
  p.language.assign(name, n);
  const char* rest = name + n;
  if (*rest == '_' || *rest == '-') {
    rest++;
    size_t t = strcspn(rest, ".@");
    p.hasTerritory = true;
    p.territory.assign(rest, t);
    rest += t;
  }
  if (*rest == '.') {
    rest++;
    size_t c = strcspn(rest, "@");
    p.hasCodeset = true;
    p.codeset.assign(rest, c);
    rest += c;
  }
  if (*rest == '@') {
    p.hasModifier = true;
    p.modifier = rest + 1;
  }
  return p;
}

// The comparison is by exact bytes, so "EN" finds nothing although "en" is listed.
const char* defaultCountry(const char* language) {
  if (!language) return nullptr;
  int lo = 0, hi = kDefaultCountryCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = strcmp(language, kDefaultCountries[mid].language);
    if (c == 0) return kDefaultCountries[mid].country;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

// A null territory is to be filled in, an empty one means none is wanted. With the preference "en"
// and "GB", "en" becomes "en_GB" and "de" becomes "de_DE" from the table; a language missing from
// both stays bare.
plat::String defaultLocaleFor(const char* language, const char* territory, const char* prefLanguage,
                              const char* prefTerritory, const char* separator) {
  if (!language || !*language) return plat::String();
  if (!territory) {
    if (prefTerritory && prefLanguage && strcmp(language, prefLanguage) == 0)
      territory = prefTerritory;
    else
      territory = defaultCountry(language);
  }
  std::string name = language;
  if (territory && *territory) {
    name += separator ? separator : "";
    name += territory;
  }
  return plat::String(name.c_str());
}

// Codesets and modifiers are dropped: without preferences, "pt-PT:fr.UTF-8" yields "pt_PT" and
// "fr_FR". An empty element has no language and adds nothing.
void parseLocaleList(const char* text, std::vector<plat::String>& list, const char* prefLanguage,
                     const char* prefTerritory) {
  if (!text) return;
  const char* pos = text;
  for (;;) {
    const char* end = strchr(pos, ':');
    std::string element = end ? std::string(pos, end - pos) : std::string(pos);
    LocaleParts p = splitLocaleName(element.c_str());
    plat::String name =
        defaultLocaleFor(p.language.c_str(), p.hasTerritory ? p.territory.c_str() : nullptr,
                         prefLanguage, prefTerritory, "_");
    if (!name.isNull()) plat::addUnique(list, name.c_str());
    if (!end) break;
    pos = end + 1;
  }
}

// The order matters, since Localize::entryOf takes a text from the earliest candidate that has it.
// "de_AT" gives "de_AT", "de", "en_US", "en", so English is the last resort.
void localeCandidates(const std::vector<plat::String>& locales, std::vector<plat::String>& out) {
  for (const plat::String& l : locales) {
    if (l.isNull()) continue;
    plat::addUnique(out, l.c_str());
    const char* d = strpbrk(l.c_str(), "_-.@");
    // Only a name whose first separator is '_' or '-' adds its bare language; "de.UTF-8" does not.
    if (d && (*d == '_' || *d == '-')) addUnique(out, std::string(l.c_str(), d - l.c_str()));
  }
  plat::addUnique(out, "en_US");
  plat::addUnique(out, "en");
}

bool localesFromLanguageEnv(const char* locale, std::vector<plat::String>& list) {
  const char* value = getenv("LANGUAGE");
  if (!value || !*value) return false;
  LocaleParts p = splitLocaleName(locale);
  // The locale lends its country to its own language: with "en_GB", a LANGUAGE of "en:de" gives
  // "en_GB" and "de_DE".
  parseLocaleList(value, list, p.language.c_str(), p.hasTerritory ? p.territory.c_str() : nullptr);
  return !list.empty();
}

// A bad language drops the whole element, a bad territory or codeset only that part. With
// dropCodeset false and room for two, "en-US.UTF-8:d3:fr.UTF-8" becomes "en_US:fr.UTF-8".
void sanitiseLocaleList(plat::String& out, const char* text, int maxCount, bool dropCodeset) {
  out = plat::String();
  if (!text) return;
  std::string joined;
  int accepted = 0;
  const char* pos = text;
  for (;;) {
    const char* end = strchr(pos, ':');
    std::string element = end ? std::string(pos, end - pos) : std::string(pos);
    LocaleParts p = splitLocaleName(element.c_str());
    if (sanePart(p.language, isLetter)) {
      // Tested only for an element with a good language, so dropped ones do not use up maxCount.
      if (accepted == maxCount) break;
      std::string result = p.language;
      if (p.hasTerritory && sanePart(p.territory, isLetter)) result += "_" + p.territory;
      // A codeset counts only directly after the language.
      bool codesetAfterLanguage =
          element.size() > p.language.size() && element[p.language.size()] == '.';
      if (!dropCodeset && codesetAfterLanguage && sanePart(p.codeset, isCodesetChar))
        result += "." + p.codeset;
      // The old count is tested, so the first accepted element gets no ':' before it.
      if (accepted++) joined += ":";
      joined += result;
    }
    if (!end) break;
    pos = end + 1;
  }
  // With nothing accepted, out keeps the default String set at the start.
  if (accepted) out = plat::String(joined.c_str());
}

}  // namespace loc
