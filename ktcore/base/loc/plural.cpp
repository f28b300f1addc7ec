/*
 * Picks one of two static words from the language and territory of a locale name; matching is
 * exact, so "FR" follows the default rule.
 */
#include "loc/plural.h"

#include <cstring>

#include "loc/localeNames.h"

namespace loc {

namespace {
const char kSing[] = "sing";
const char kMany[] = "many";

bool oneForm(const std::string& language) {
  return language == "ja" || language == "vi" || language == "ko" || language == "zh";
}
}  // namespace

const char* pluralForm(const char* locale, unsigned int count) {
  LocaleParts p = splitLocaleName(locale);
  // Plain "pt" counts as Brazilian: "pt" with 0 gives "sing", "pt_PT" with 0 gives "many".
  bool zeroIsSingular =
      p.language == "fr" || (p.language == "pt" && (!p.hasTerritory || p.territory == "BR"));
  if (zeroIsSingular) return count < 2 ? kSing : kMany;
  if (oneForm(p.language)) return kMany;
  return count == 1 ? kSing : kMany;
}

}  // namespace loc
