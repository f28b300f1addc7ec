// A built-in catalogue as the generator lays it out: constant tables that the
// translation store reads when a language is first needed.
#ifndef LOC_CATALOGUE_H
#define LOC_CATALOGUE_H

namespace loc {

const unsigned kCatalogueLanguageCount = 6;

// One language of a catalogue: its code and one text per key, in key order.
struct CatalogueLanguage {
  const char* code;
  const char* const* texts;
};

// Keys in strcmp order; languages in the order "de", "es", "fr", "en", "pt",
// "zh". Every string is constant and lives until exit.
struct Catalogue {
  const char* const* keys;
  unsigned count;
  CatalogueLanguage languages[kCatalogueLanguageCount];
};

}  // namespace loc

#endif
