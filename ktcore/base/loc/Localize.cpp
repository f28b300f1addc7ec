/*
 * Chooses the locale list, loads the texts for it and answers lookups by key. updateLocales takes
 * the list from the parameter or the system and passes it to updateTransMap, which expands it into
 * candidates, loads those not yet read and empties the map. Later lookups refill the map one key
 * at a time through entryOf. One mutex guards the tables, the lists and the maps.
 */
#include "loc/locTranslations.h"
#include "loc/Localize.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "loc/TransMap.h"
#include "loc/localeNames.h"
#include "loc/localeParam.h"
#include "loc/locLog.h"
#include "loc/plural.h"
#include "loc/poFile.h"
#include "loc/ResolvedLocale.h"
#include "loc/systemLocale.h"
#include "plat/Assert.h"
#include "plat/ConfigParameter.h"
#include "plat/DString.h"
#include "plat/Mutex.h"
#include "plat/utf8.h"

namespace loc {

namespace {
// First in the unit: the catalogue registers before the objects below.
TranslationsInit translationsInit;
}  // namespace

plat::LogSrc vlog("Localize");

plat::StringParameter localeParam("Locale", plat::LocDesc("loc_param_locale"), "");

namespace {

const char kLastResort[] = "en_US";
const int kPluralKeySize = 256;

// The locale list as logged last; a new "Locales" line only when it changes.
plat::String& lastLoggedLocales() {
  static plat::String text;
  return text;
}

}  // namespace

Localize* Localize::instance() {
  static Localize store;
  return &store;
}

plat::Mutex& Localize::mutex() {
  // Never destroyed: static destructors of other units may still look texts up.
  static plat::Mutex* m = new plat::Mutex();
  return *m;
}

Localize::Localize() {}

Localize::~Localize() {}

void Localize::add(const char* lang, const char* key, const char* text) {
  using plat::isValidUtf8;
  const char* str = text;
  PLAT_ASSERT_MSG(isValidUtf8(str), "Bad UTF-8 in %s", key);
  plat::MutexLocker lock(mutex());
  tables.addBuiltIn(lang, key, text);
}

void Localize::addCatalogue(const Catalogue* catalogue) {
  plat::MutexLocker lock(mutex());
  tables.addCatalogue(catalogue);
}

void Localize::addOwned(const char* lang, const char* key, const char* text) {
  plat::MutexLocker lock(mutex());
  KeyTable& table = tables.obtain(lang);
  KeyTable::iterator it = table.find(key);
  // A new key starts with a null text and then takes the same path as an existing one. A later
  // text thus replaces an earlier one here, whereas add keeps the first.
  if (it == table.end())
    it = table
             .emplace(std::piecewise_construct, std::forward_as_tuple(key, true),
                      std::forward_as_tuple(nullptr, false))
             .first;
  it->second.adoptText(plat::strDup(text));
  // A replaced text counts as unused again, whatever state the old one had reached.
  it->second.state = TR_UNUSED;
}

void Localize::init(const std::vector<plat::String>& newDirs) {
  localeParam.addCallback(this);
  setDirs(newDirs);
}

void Localize::setDirs(const std::vector<plat::String>& newDirs) {
  {
    plat::MutexLocker lock(mutex());
    // Passing dirs itself is allowed and simply forces a reload.
    if (&newDirs != &dirs) dirs = newDirs;
    // parsedResources is left alone, so the next load reads the files in the directories again but
    // does not parse the built-in resources twice.
    loaded.clear();
  }
  updateLocales();
}

void Localize::parameterChanged(plat::ConfigParameter*, int) { updateLocales(); }

void Localize::updateLocales() {
  // Chosen outside the store mutex: the system's preferences and the user
  // defaults are Foundation's.
  std::vector<plat::String> chosen;
  plat::String value(localeParam.getValue());
  bool fromParam = !value.empty();
  if (fromParam)
    parseLocaleList(value.c_str(), chosen);
  else
    useSystemProcessLocale(chosen);
  plat::addUnique(chosen, kLastResort);
  bool publish;
  {
    plat::MutexLocker lock(mutex());
    // Compared and stored under one lock, so two threads arriving with the same new list do not
    // both publish it.
    publish = published != chosen;
    if (publish) published = chosen;
  }
  if (publish) setMacLocaleDefaults(chosen);
  if (fromParam) setProcessLocale(chosen);
  {
    plat::MutexLocker lock(mutex());
    locales = chosen;
  }
  updateTransMap(chosen, TransMap::process());
  plat::String joined = localesString();
  bool changed;
  {
    plat::MutexLocker lock(mutex());
    plat::String& last = lastLoggedLocales();
    // A null text means that nothing was logged yet, so the first list is logged in any case.
    changed = last.isNull() || last != joined;
    if (changed) last = joined;
  }
  if (changed) vlog.info("Locales %s", joined.c_str());
}

void Localize::updateTransMap(const std::vector<plat::String>& wanted, TransMap* map) {
  if (!map) map = TransMap::current();
  if (!map) return;
  std::vector<plat::String> candidates;
  localeCandidates(wanted, candidates);
  // New texts can change what a key finds even under the same candidates, so the map is left as it
  // is only when neither has changed.
  bool changed = loadLocales(candidates);
  {
    plat::MutexLocker lock(mutex());
    if (!changed && map->locales == candidates) return;
    map->locales = candidates;
  }
  rebuildTransMap(map);
}

bool Localize::loadLocales(const std::vector<plat::String>& candidates) {
  // A first look only: the lock is released while the resources are fetched, and another thread
  // may load the same names meanwhile.
  std::vector<plat::String> fresh;
  {
    plat::MutexLocker lock(mutex());
    for (const plat::String& c : candidates)
      if (!loaded.count(c)) fresh.push_back(c);
  }
  // The built-in resources come through Foundation (the bundle), which must
  // not be entered with the store mutex held: fetched first, parsed under it.
  std::vector<plat::Buf> resources;
  for (const plat::String& c : fresh) resources.push_back(getPoResource(c.c_str()));
  plat::MutexLocker lock(mutex());
  bool read = false;
  for (size_t i = 0; i < fresh.size(); i++) {
    const plat::String& c = fresh[i];
    // A failed insert means that another thread has loaded this name since the first look; the
    // resource fetched here is then dropped.
    if (!loaded.insert(c).second) continue;
    // The insert stands first in the condition, so a resource is marked as parsed even when
    // parsing it yields nothing, and it is not tried again.
    if (parsedResources.insert(c).second && parsePoResource(c.c_str(), resources[i], this))
      read = true;
    for (const plat::String& dir : dirs)
      if (loadPoFile(dir.c_str(), c.c_str(), this)) read = true;
  }
  return read;
}

void Localize::rebuildTransMap(TransMap* map) {
  plat::MutexLocker lock(mutex());
  if (!map) map = TransMap::current();
  if (!map) return;
  // Emptied, not filled: a text is looked up through the candidates the
  // first time it is asked for (entryOf). A window asks for a few dozen of
  // the catalogues' hundreds of keys, and copying them all cost more than the
  // lookups themselves.
  map->entries.clear();
  vlog.verbose("Updating %s TransMap with locales:",
               map == TransMap::process() ? "process" : "thread");
  for (const plat::String& locale : map->locales) vlog.verbose(" %s", locale.c_str());
}

// Finds a key for this map and remembers the hit, so that the next request skips the walk through
// the candidates. The pointer stays valid after the map is emptied, because it leads into the
// tables, whose entries are not removed.
Translation* Localize::entryOf(TransMap* map, const char* key) {
  plat::MutexLocker lock(mutex());
  Translation* kept = map->find(key);
  if (kept) return kept;
  for (const plat::String& locale : map->locales) {
    KeyTable* table = tables.find(locale.c_str());
    if (!table) continue;
    KeyTable::iterator it = table->find(key);
    if (it == table->end()) continue;
    // The earliest candidate that has a key wins; the stored key outlives the map.
    map->entries.emplace(it->first, &it->second);
    return &it->second;
  }
  // A miss is not remembered: each request for an absent key walks through the candidates again,
  // and finds a text added in the meantime.
  return nullptr;
}

plat::String Localize::localesString() const {
  plat::MutexLocker lock(mutex());
  if (locales.empty()) return plat::String();
  plat::DString joined;
  // The colon goes between names, not after the last: "de" and "en_US" give "de:en_US".
  for (size_t i = 0; i < locales.size(); i++) {
    if (i) joined.append(":");
    joined.append(locales[i].c_str());
  }
  return joined.takeString();
}

const char* Localize::translatePlural(const char* key, unsigned int count, const char* file,
                                      int line) {
  plat::MutexLocker lock(mutex());
  TransMap* map = TransMap::current();
  if (map) {
    for (const plat::String& locale : map->locales) {
      KeyTable* table = tables.find(locale.c_str());
      // The bare language is tried only when the locale has no table at all. If its table exists
      // but lacks the key, the search moves on to the next candidate.
      if (!table) table = tables.find(splitLocaleName(locale.c_str()).language.c_str());
      if (!table) continue;
      char pluralKey[kPluralKeySize];
      // Key and form are joined: "files" with the form "one" is looked up as "files_one". Together
      // they must fit in 255 characters, since snprintf cuts off the rest.
      snprintf(pluralKey, sizeof(pluralKey), "%s_%s", key, pluralForm(locale.c_str(), count));
      KeyTable::iterator it = table->find(pluralKey);
      // The hit is not kept in the map, unlike in entryOf, so each call searches the tables
      // afresh.
      if (it != table->end()) return it->second.get(true, it->first.text);
    }
  }
  return reportMissing("Missing plural translation", key, file, line);
}

const Translation* Localize::findEntry(const char* lang, const char* key) const {
  // Needed although the method is const: the lookup can move catalogue texts into the tables.
  plat::MutexLocker lock(mutex());
  const KeyTable* table = tables.find(lang);
  if (!table) return nullptr;
  KeyTable::const_iterator it = table->find(key);
  return it == table->end() ? nullptr : &it->second;
}

const Localize::Languages& Localize::getLanguages() const {
  plat::MutexLocker lock(mutex());
  // Brings in the outstanding texts of every catalogue language, so it can cost far more than a
  // lookup in one.
  return tables.all();
}

const char* translate(const char* key, const char* file, int line, bool raw) {
  // Held from reading the current map until the text is fetched. entryOf locks the same mutex
  // again, so it has to be recursive.
  plat::MutexLocker lock(Localize::mutex());
  TransMap* map = TransMap::current();
  Translation* t = map ? Localize::instance()->entryOf(map, key) : nullptr;
  if (t) return t->get(raw, key);
  return reportMissing("Missing translation", key, file, line);
}

const char* tryTranslate(const char* key, bool raw) {
  plat::MutexLocker lock(Localize::mutex());
  TransMap* map = TransMap::current();
  Translation* t = map ? Localize::instance()->entryOf(map, key) : nullptr;
  // Null for an unknown key, with nothing logged; the caller must be ready for it, unlike with
  // translate.
  return t ? t->get(raw, key) : nullptr;
}

const char* reportMissing(const char* what, const char* key, const char* file, int line) {
  plat::DString msg("%s for \"%s\"", what, key);
  if (file) msg.appendf(" (%s:%d)", file, line);
  vlog.error("%s", msg.c_str());
  // The caller gets its own pointer back, so a missing text shows as its key and lives only as
  // long as that key does.
  return key;
}

}  // namespace loc
