/*
 * Merges registered catalogues into one map per language, on demand. reach counts for each
 * language how many catalogues it has already taken in, so a later call handles just the newer
 * ones, and insertBuiltIn uses the key order to insert cheaply. Even a lookup may change the
 * tables, so calls must be serialised.
 */
#include "loc/LanguageTables.h"

#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>

#include "plat/Assert.h"

namespace loc {

LanguageTables::LanguageTables() : cacheTable_(nullptr) {}

void LanguageTables::addCatalogue(const Catalogue* catalogue) { catalogues_.push_back(catalogue); }

void LanguageTables::addBuiltIn(const char* lang, const char* key, const char* text) {
  insertBuiltIn(obtain(lang), key, text);
}

LanguageTables::KeyTable& LanguageTables::obtain(const char* lang) {
  PLAT_CHECK_MSG(lang, "a text for no language");
  return *reach(lang, true);
}

const LanguageTables::Languages& LanguageTables::all() {
  for (const Catalogue* c : catalogues_)
    for (const CatalogueLanguage& l : c->languages) reach(l.code, true);
  return languages_;
}

LanguageTables::KeyTable* LanguageTables::reach(const char* lang, bool create) {
  if (!lang) return nullptr;
  std::map<plat::String, size_t, plat::StrLess>::iterator done = cataloguesAdded_.find(lang);
  if (done == cataloguesAdded_.end()) done = cataloguesAdded_.emplace(plat::String(lang), 0).first;
  // With three catalogues registered and a count of 1, this takes in those at index 1 and 2 and
  // leaves the count at 3.
  while (done->second < catalogues_.size()) {
    const Catalogue* c = catalogues_[done->second++];
    for (const CatalogueLanguage& l : c->languages) {
      if (strcmp(l.code, lang) != 0) continue;
      KeyTable& table = tableOf(lang);
      for (unsigned i = 0; i < c->count; i++) insertBuiltIn(table, c->keys[i], l.texts[i]);
    }
  }
  Languages::iterator it = languages_.find(lang);
  if (it != languages_.end()) return &it->second;
  return create ? &tableOf(lang) : nullptr;
}

LanguageTables::KeyTable& LanguageTables::tableOf(const char* lang) {
  Languages::iterator it = languages_.find(lang);
  if (it == languages_.end()) it = languages_.emplace(plat::String(lang), KeyTable()).first;
  return it->second;
}

void LanguageTables::insertBuiltIn(KeyTable& table, const char* key, const char* text) {
  // An iterator into another map is no valid hint, so a change of table starts again at the end.
  if (cacheTable_ != &table) {
    cacheTable_ = &table;
    cacheLast_ = table.end();
  }
  // Keys come in ascending order: each lands right after the one before.
  KeyTable::iterator hint = cacheLast_ == table.end() ? cacheLast_ : std::next(cacheLast_);
  // For a key already present this inserts nothing and returns the existing entry, so the first
  // text wins and the next hint still follows on.
  cacheLast_ = table.emplace_hint(hint, std::piecewise_construct, std::forward_as_tuple(key),
                                  std::forward_as_tuple(text, false));
}

}  // namespace loc
