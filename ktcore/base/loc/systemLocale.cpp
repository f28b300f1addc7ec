/*
 * Turns CoreFoundation's language and region preferences into normalised locale names and binds
 * the first one that resolves. useSystemProcessLocale runs the whole path: pickSystemLocale has
 * the list filled by way of getSystemLocales and systemLocalesFrom, tries its entries in order,
 * and the outcome is stored as the process locale. List order is preference order. The array of
 * preferred languages is the only state kept between calls.
 */
#include "loc/systemLocale.h"

#include <CoreFoundation/CoreFoundation.h>

#include "loc/localeNames.h"
#include "plat/CFHolder.h"

namespace loc {

namespace {

const int kMaxPreferredLanguages = 5;
const int kUtf8BytesPerUnit = 4;

// Fetched once: changes of the preferences while the process runs are not seen.
CFArrayRef preferredLanguages() {
  // The static holder keeps the array for later calls, so callers borrow the reference and must
  // not release it.
  static plat::CFHolder languages(CFLocaleCopyPreferredLanguages());
  return static_cast<CFArrayRef>(languages.ref);
}

bool isString(CFTypeRef v) { return v && CFGetTypeID(v) == CFStringGetTypeID(); }

plat::String cfString(CFTypeRef v) {
  if (!isString(v)) return plat::String();
  CFStringRef s = static_cast<CFStringRef>(v);
  // The length counts UTF-16 units, and a unit never needs more than four bytes in UTF-8. Two
  // units reserve 2 * 4 + 1 = 9 bytes, the last for the NUL.
  CFIndex size = CFStringGetLength(s) * kUtf8BytesPerUnit + 1;
  char* buf = new char[size];
  if (!CFStringGetCString(s, buf, size, kCFStringEncodingUTF8)) {
    delete[] buf;
    return plat::String();
  }
  plat::String out;
  out.adopt(buf);
  return out;
}

}  // namespace

plat::String cfDictString(plat::CFHolder& dict, CFStringRef key) {
  if (!dict) return plat::String();
  return cfString(CFDictionaryGetValue(dict.as<CFDictionaryRef>(), key));
}

namespace {

// Language and country codes of a language identifier; false without components.
bool languageComponents(CFTypeRef language, plat::String& code, plat::String& country) {
  if (!isString(language)) return false;
  // Canonical form comes first, so that old or unusual spellings of an identifier split into
  // standard codes.
  plat::CFHolder canonical(CFLocaleCreateCanonicalLanguageIdentifierFromString(
      kCFAllocatorDefault, static_cast<CFStringRef>(language)));
  if (!canonical.ref) return false;
  plat::CFHolder components(CFLocaleCreateComponentsFromLocaleIdentifier(
      kCFAllocatorDefault, static_cast<CFStringRef>(canonical.ref)));
  if (!components || CFDictionaryGetCount(components.as<CFDictionaryRef>()) == 0) return false;
  code = cfDictString(components, kCFLocaleLanguageCode);
  // Null when the identifier names no country, as with "de"; defaultLocaleFor then falls back on
  // its default country.
  country = cfDictString(components, kCFLocaleCountryCode);
  return true;
}

// The region of the current locale (null when it names none); false when
// there is no current locale.
bool currentCountry(plat::String& country) {
  plat::CFHolder current(CFLocaleCopyCurrent());
  if (!current.ref) return false;
  CFStringRef ident = CFLocaleGetIdentifier(static_cast<CFLocaleRef>(current.ref));
  // Without an identifier country is left untouched, yet the result is still true.
  if (ident) {
    plat::CFHolder components(
        CFLocaleCreateComponentsFromLocaleIdentifier(kCFAllocatorDefault, ident));
    country = cfDictString(components, kCFLocaleCountryCode);
  }
  return true;
}

}  // namespace

void getSystemLocales(std::vector<plat::String>& list) {
  systemLocalesFrom(preferredLanguages(), list);
}

void systemLocalesFrom(CFArrayRef languages, std::vector<plat::String>& list) {
  if (!languages || CFGetTypeID(languages) != CFArrayGetTypeID()) return;
  CFIndex count = CFArrayGetCount(languages);
  if (count == 0) return;

  // The user's first language with the region setting, when the OS supports it.
  plat::String language, country, region;
  if (currentCountry(region) &&
      languageComponents(CFArrayGetValueAtIndex(languages, 0), language, country)) {
    // With first language "en-GB" and region DE this makes "en_DE". The language's own country is
    // ignored here and used in the loop below.
    plat::String name = defaultLocaleFor(language.c_str(), region.get(), nullptr, nullptr, "_");
    ResolvedLocale scratch;
    // Only the success of resolveLocale matters here; what it binds in scratch is dropped.
    if (!name.isNull() && resolveLocale(name.c_str(), scratch)) plat::addUnique(list, name.c_str());
  }

  for (CFIndex i = 0; i < count && i < kMaxPreferredLanguages; i++) {
    // A skipped element still uses up one of the five places, because i advances all the same.
    if (!languageComponents(CFArrayGetValueAtIndex(languages, i), language, country)) continue;
    plat::String name = defaultLocaleFor(language.c_str(), country.get(), nullptr, nullptr, "_");
    if (!name.isNull()) plat::addUnique(list, name.c_str());
  }
}

void pickSystemLocale(ResolvedLocale& rec, std::vector<plat::String>& list) {
  getSystemLocales(list);
  for (const plat::String& entry : list) {
    if (resolveLocale(entry.c_str(), rec)) return;
    LocaleParts parts = splitLocaleName(entry.c_str());
    // An entry such as "de_AT" that does not resolve gets a second try as "de_DE", its language
    // with the default country, before the next entry has its turn.
    plat::String alone = defaultLocaleFor(parts.language.c_str(), nullptr, nullptr, nullptr, "_");
    if (!alone.isNull() && resolveLocale(alone.c_str(), rec)) return;
  }
  // Reached when the list is empty or nothing in it resolved; list keeps its entries either way.
  resolveLocale("C", rec);
}

void useSystemProcessLocale(std::vector<plat::String>& list) {
  ResolvedLocale rec("C", CODESET_OTHER);
  pickSystemLocale(rec, list);
  storeProcessLocale(rec);
}

}  // namespace loc
