/*
 * Works out, for a locale name, a name the C library accepts and its codeset class, and holds the
 * one chosen for the process. resolveLocale looks in a cache, classifies the name as given and,
 * unless that is already UTF-8, tries it with UTF-8 codeset names and as a last resort with
 * single-byte ones. Probing switches the C library's own locale, so a probe that succeeds puts the
 * saved settings back. Storing the process locale only records it under its mutex; setlocale is
 * not left changed.
 */
#include "loc/ResolvedLocale.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <map>
#include <string>

#include "loc/locLog.h"
#include "plat/Mutex.h"

namespace loc {

namespace {

// Spellings of one codeset: systems differ in which of them they accept within a locale name.
const CodesetVariant kUtf8Entries[] = {{"UTF-8", CODESET_UTF8},
                                       {"utf-8", CODESET_UTF8},
                                       {"UTF8", CODESET_UTF8},
                                       {"utf8", CODESET_UTF8}};
// ISO-8859-15 is classed as Latin-1 here, in agreement with classifyCodeset.
const CodesetVariant kSingleByteEntries[] = {
    {"ISO-8859-1", CODESET_LATIN1},  {"ISO8859-1", CODESET_LATIN1},  {"iso88591", CODESET_LATIN1},
    {"ISO-8859-15", CODESET_LATIN1}, {"ISO8859-15", CODESET_LATIN1}, {"US-ASCII", CODESET_ASCII}};

const int kVariantNameSize = 256;

typedef std::map<plat::String, ResolvedLocale, plat::StrLess> ResolvedCache;

// The mutexes are never destroyed, so that static destructors may still bind locales.
plat::Mutex& cacheMutex() {
  static plat::Mutex* m = new plat::Mutex();
  return *m;
}

// Callers hold cacheMutex for as long as they use the map or an iterator into it.
ResolvedCache& cache() {
  static ResolvedCache c;
  return c;
}

plat::Mutex& processMutex() {
  static plat::Mutex* m = new plat::Mutex();
  return *m;
}

// The reference is to shared state, so callers hold processMutex while they use it.
ResolvedLocale& processLocale() {
  static ResolvedLocale rec("C", CODESET_OTHER);
  return rec;
}

// The C library's settings for all categories, copied: the buffer setlocale
// returns is overwritten by its next call.
std::string savedSettings() {
  const char* s = setlocale(LC_ALL, nullptr);
  return s ? s : "C";
}

// The codeset of the named locale itself, not of whatever locale the calling
// thread has installed with uselocale.
std::string codesetOf(const char* accepted) {
  std::string codeset;
  locale_t obj = newlocale(LC_CTYPE_MASK, accepted, static_cast<locale_t>(0));
  if (obj) {
    const char* c = nl_langinfo_l(CODESET, obj);
    // Copied before freelocale, because the string belongs to the locale object.
    if (c) codeset = c;
    freelocale(obj);
  }
  // Without an answer from the library the name itself is read: "de_DE.ISO-8859-1@euro" gives
  // "ISO-8859-1".
  if (codeset.empty()) {
    const char* dot = strchr(accepted, '.');
    if (dot) codeset.assign(dot + 1, strcspn(dot + 1, "@"));
  }
  return codeset;
}

}  // namespace

const CodesetVariantTable kUtf8Variants = {kUtf8Entries,
                                           sizeof(kUtf8Entries) / sizeof(kUtf8Entries[0])};
const CodesetVariantTable kSingleByteVariants = {
    kSingleByteEntries, sizeof(kSingleByteEntries) / sizeof(kSingleByteEntries[0])};

// Dashes and underscores are dropped and case is folded before comparing, so "UTF-8" and "utf8"
// are the same; null or empty gives CODESET_OTHER.
int classifyCodeset(const char* codeset) {
  std::string c;
  for (const char* p = codeset ? codeset : ""; *p; p++)
    if (*p != '-' && *p != '_') c += static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  if (c == "utf8") return CODESET_UTF8;
  // A prefix test, so that "ISO-8859-15", folded to "iso885915", matches as well.
  if (c.compare(0, 8, "iso88591") == 0) return CODESET_LATIN1;
  // glibc names plain ASCII "ANSI_X3.4-1968", which folds to "ansix3.41968"; hence the prefix test
  // with the dot kept.
  if (c.find("ascii") != std::string::npos || c == "isoir6" || c == "646" ||
      c.compare(0, 6, "iso646") == 0 || c.compare(0, 8, "ansix3.4") == 0)
    return CODESET_ASCII;
  return CODESET_OTHER;
}

int classifyLocale(const char* name, plat::String& base, plat::String& modifier) {
  std::string saved = savedSettings();
  // Never "" (the environment's locale) nor null (a mere query).
  const char* set = name && *name ? setlocale(LC_CTYPE, name) : nullptr;
  // For a refused name the given one is split instead, so that the caller can still try codeset
  // variants of its base.
  std::string accepted = set ? set : (name ? name : "");
  base = plat::String(accepted.substr(0, accepted.find_first_of(".@")).c_str());
  size_t at = accepted.find('@');
  modifier = at == std::string::npos ? plat::String() : plat::String(accepted.c_str() + at + 1);
  // A refused setlocale has changed nothing, so there is nothing to put back.
  if (!set) return CODESET_OTHER;
  std::string codeset = codesetOf(accepted.c_str());
  setlocale(LC_ALL, saved.c_str());
  return codeset.empty() ? CODESET_OTHER : classifyCodeset(codeset.c_str());
}

bool tryCodesetVariants(const CodesetVariantTable& table, const char* base, const char* modifier,
                        ResolvedLocale& rec) {
  for (int i = 0; i < table.count; i++) {
    char name[kVariantNameSize];
    if (modifier)
      snprintf(name, sizeof(name), "%s.%s@%s", base, table.entries[i].name, modifier);
    else
      snprintf(name, sizeof(name), "%s.%s", base, table.entries[i].name);
    std::string saved = savedSettings();
    // Only the name's acceptance matters here; the codeset class is taken from the table, not
    // asked of the library.
    if (setlocale(LC_MESSAGES, name)) {
      setlocale(LC_ALL, saved.c_str());
      rec.name = plat::String(name);
      rec.codeset = table.entries[i].codeset;
      return true;
    }
  }
  return false;
}

bool resolveLocale(const char* name, ResolvedLocale& rec) {
  // An empty name would make the C library take the locale from the
  // environment; a null one would only query.
  if (!name || !*name) return false;
  {
    plat::MutexLocker lock(cacheMutex());
    ResolvedCache::iterator it = cache().find(name);
    if (it != cache().end()) {
      rec = it->second;
      return true;
    }
  }
  plat::String base, modifier;
  rec.name = plat::String(name);
  rec.codeset = classifyLocale(name, base, modifier);
  // The order is the preference. A Latin-1 "de_DE" first tries "de_DE.UTF-8" and its other
  // spellings; if all are refused, rec still holds "de_DE" as Latin-1 and is accepted. Only a name
  // classed CODESET_OTHER, which includes a refused one, goes on to the single-byte table.
  bool ok = rec.codeset == CODESET_UTF8 ||
            tryCodesetVariants(kUtf8Variants, base.c_str(), modifier.get(), rec) ||
            rec.codeset == CODESET_LATIN1 || rec.codeset == CODESET_ASCII ||
            tryCodesetVariants(kSingleByteVariants, base.c_str(), modifier.get(), rec);
  // A failure is not cached, so the same name is probed again next time; rec has been overwritten
  // by then.
  if (!ok) return false;
  plat::MutexLocker lock(cacheMutex());
  // The key is the name asked for, which may differ from rec.name, the one that was accepted.
  cache()[plat::String(name)] = rec;
  return true;
}

bool resolveFirstSupported(const std::vector<plat::String>& list, ResolvedLocale& rec) {
  for (const plat::String& name : list) {
    if (resolveLocale(name.c_str(), rec)) return true;
    vlog.info("No OS support for locale \"%s\"", name.c_str());
  }
  // "C" passes through the same steps, so it may bind as "C.UTF-8" where the system has that
  // locale.
  return resolveLocale("C", rec);
}

void setProcessLocale(const std::vector<plat::String>& list) {
  ResolvedLocale rec("C", CODESET_OTHER);
  resolveFirstSupported(list, rec);
  storeProcessLocale(rec);
}

ResolvedLocale getProcessLocale() {
  // The copy returned is made while the lock is held.
  plat::MutexLocker lock(processMutex());
  return processLocale();
}

void storeProcessLocale(const ResolvedLocale& rec) {
  plat::MutexLocker lock(processMutex());
  ResolvedLocale& p = processLocale();
  if (p.name != rec.name) p.name = rec.name;
  p.codeset = rec.codeset;
}

}  // namespace loc
