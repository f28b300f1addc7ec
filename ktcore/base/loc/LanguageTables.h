// The translation store's texts by language, built-in catalogues included.
#ifndef LOC_LANGUAGETABLES_H
#define LOC_LANGUAGETABLES_H

#include <cstddef>
#include <map>
#include <vector>

#include "loc/Catalogue.h"
#include "loc/Translation.h"
#include "plat/StrRef.h"
#include "plat/String.h"

namespace loc {

// Every stored text by language and key. A registered catalogue is only
// counted: its texts of a language enter that language's table the first time
// the language is reached, and every way in reaches it through one point that
// adds them first, so no reader sees a language without its built-in texts,
// whatever the order of the calls. Entries are never removed, so a pointer to
// a Translation stays valid. Not locked: the store holds its mutex around it.
class LanguageTables {
public:
  typedef std::map<plat::StrRef, Translation, plat::StrRef::Less> KeyTable;
  typedef std::map<plat::String, KeyTable, plat::StrLess> Languages;

  LanguageTables();
  LanguageTables(const LanguageTables&) = delete;
  LanguageTables& operator=(const LanguageTables&) = delete;

  // Its tables must live until exit.
  void addCatalogue(const Catalogue* catalogue);
  // A built-in text behind those of the catalogues registered before it (the
  // first text of a language and key wins); key and text live until exit.
  void addBuiltIn(const char* lang, const char* key, const char* text);

  // lang's table, null when lang has none (a null lang included).
  KeyTable* find(const char* lang) { return reach(lang, false); }
  // lang's table, made empty when lang has none. A text under a null lang
  // could never be found: plat::AssertionFail, and nothing changes.
  KeyTable& obtain(const char* lang);
  // Every language, each with all its built-in texts.
  const Languages& all();

private:
  // The one way to a table: adds lang's texts of the catalogues registered
  // since lang was last reached.
  KeyTable* reach(const char* lang, bool create);
  // Finds or makes lang's table as it stands.
  KeyTable& tableOf(const char* lang);
  // Inserts after the previous built-in text: catalogues add each language
  // as one ascending run of keys.
  void insertBuiltIn(KeyTable& table, const char* key, const char* text);

  Languages languages_;
  // The registered catalogues, in registration order, and for each language
  // reached so far how many of them have been added to it.
  std::vector<const Catalogue*> catalogues_;
  std::map<plat::String, size_t, plat::StrLess> cataloguesAdded_;
  // Registration cache of insertBuiltIn.
  KeyTable* cacheTable_;
  KeyTable::iterator cacheLast_;
};

}  // namespace loc

#endif
