// The process-wide translation store and the lookups of translated texts.
#ifndef LOC_LOCALIZE_H
#define LOC_LOCALIZE_H

#include <map>
#include <set>
#include <vector>

#include "loc/Catalogue.h"
#include "loc/LanguageTables.h"
#include "loc/Translation.h"
#include "plat/ParameterChangedCallback.h"
#include "plat/StrRef.h"
#include "plat/String.h"

namespace plat {
class Mutex;
}

namespace loc {

class TransMap;

// The process-wide translation store: every known text by language and key.
// Built-in catalogues register before main (addCatalogue) and their texts of
// a language enter the store the first time that language is read or
// written, in registration order, so the result is as if every text had
// been added at registration; translation files are read when a locale is
// first needed (addOwned, under the store mutex). Its state is guarded by the
// store mutex, so that maps may be rebuilt while other threads look up.
class Localize : private plat::ParameterChangedCallback {
public:
  typedef LanguageTables::KeyTable KeyTable;
  typedef LanguageTables::Languages Languages;

  static Localize* instance();
  // The store mutex (recursive); held by lookups, loading and rebuilding.
  static plat::Mutex& mutex();

  // A built-in text; key and text must live until exit (they are not copied).
  // The first text registered for a language and key wins.
  void add(const char* lang, const char* key, const char* text);
  // A built-in catalogue; its tables must live until exit. Only counted
  // here: each of its languages is added when first needed. Its texts are
  // valid UTF-8 (the generator reads its tables as UTF-8 and the catalogue
  // tests check every text), so unlike add it checks none.
  void addCatalogue(const Catalogue* catalogue);
  // A text read from a file; copies, and replaces an existing entry's text.
  void addOwned(const char* lang, const char* key, const char* text);

  // Called once: follows Locale, sets the translation directories, chooses the locales.
  void init(const std::vector<plat::String>& dirs);
  // New translation directories: every candidate's files are read again.
  void setDirs(const std::vector<plat::String>& dirs);
  void updateLocales();
  // Loads what the candidates of locales need and rebuilds map (null: the
  // current map) when anything changed.
  void updateTransMap(const std::vector<plat::String>& locales, TransMap* map = nullptr);
  bool loadLocales(const std::vector<plat::String>& candidates);
  void rebuildTransMap(TransMap* map);
  // key's entry in map: the one it holds, else that of the earliest of its
  // candidates that has the key, which it then holds; null when none has it.
  Translation* entryOf(TransMap* map, const char* key);
  // The locale list joined with ':', null when empty.
  plat::String localesString() const;
  const char* translatePlural(const char* key, unsigned int count, const char* file, int line);

  // The stored entry of exactly (lang, key), or null; for checks and tests.
  const Translation* findEntry(const char* lang, const char* key) const;
  // Every language, with the built-in catalogues' texts all added; for
  // checks and tests, on a thread that no other changes the store meanwhile.
  const Languages& getLanguages() const;

private:
  Localize();
  ~Localize() override;

  void parameterChanged(plat::ConfigParameter* param, int priority) override;

  // Mutable: reading a language adds its pending built-in texts, which
  // changes no result.
  mutable LanguageTables tables;
  std::vector<plat::String> locales;
  // What the user defaults were last given: publishing the same again would
  // only make Foundation read its defaults once more.
  std::vector<plat::String> published;
  std::vector<plat::String> dirs;
  std::set<plat::String, plat::StrLess> loaded;
  // Candidates whose built-in resource was parsed: its bytes never change, so
  // new directories read only their files (and its errors are said once).
  std::set<plat::String, plat::StrLess> parsedResources;
};

// The key's text in the current map; the key itself (and a log line) when
// missing. raw: the caller fills the text with loc::format (true) or shows it
// unchanged (false). The text may be replaced when translation files are read
// again: a caller that keeps it must copy it.
const char* translate(const char* key, const char* file, int line, bool raw);
// As translate, but null when missing and nothing is logged.
const char* tryTranslate(const char* key, bool raw);
// Logs "<what> for \"<key>\" (<file>:<line>)" at level 0; returns key.
const char* reportMissing(const char* what, const char* key, const char* file, int line);

}  // namespace loc

#endif
